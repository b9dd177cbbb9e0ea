// A program started for a test: its environment given on top of ours, its
// output kept in a file, its end waited for with a time limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A positive pid_ with an empty exitCode_ means a child not yet reaped. Signals and waits act only
// in that state, because the system may reuse a reaped pid.
class ChildProcess {
public:
    // `environment`: variables to set; an empty value removes the variable.
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::string& logPath)
        : logPath_(logPath)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string variable = *entry;
            // Drops every inherited variable named in `environment`, even one with a new value, so
            // the next loop cannot leave two entries for a name.
            if (environment.count(variable.substr(0, variable.find('='))) == 0)
                variables.push_back(variable);
        }
        for (const auto& [name, value] : environment) {
            if (!value.empty())
                variables.push_back(name + "=" + value);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // The pointers refer into `variables`, so they are taken only once it has stopped growing.
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the order added: descriptor 1 must be the log before 2 is duplicated
        // from it. Both then share one file offset and do not overwrite each other.
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << arguments[0];
            // A failed spawn leaves the pid unspecified.
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess()
    {
        // kill with -1 would reach every process we may signal, hence the test on pid_.
        if (pid_ > 0 && !exitCode_) {
            kill(pid_, SIGKILL);
            // Reaps the child so that no zombie stays behind.
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal)
    {
        if (pid_ > 0 && !exitCode_)
            kill(pid_, signal);
    }

    // The exit code once the program has ended within `limit`; nullopt while
    // it still runs (a signal's end counts as 128 + the signal).
    std::optional<int> WaitFor(std::chrono::milliseconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && !exitCode_) {
            int status = 0;
            // Polled before the deadline is checked, so a limit of 0 still looks once. An end by
            // SIGKILL gives 128 + 9 = 137.
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() >= deadline)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exitCode_;
    }
    // May reap the child, after which WaitFor returns the stored code at once.
    bool Running() { return !WaitFor(std::chrono::milliseconds(0)); }

    std::string Output() const
    {
        std::ifstream in(logPath_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string logPath_;
};
