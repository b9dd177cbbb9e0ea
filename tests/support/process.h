// A program started for a test: its environment given on top of ours or
// alone, in a directory and as a user of the test's choice, its output kept
// in a file, its end waited for with a time limit. Killed and waited for
// when it still runs at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct ProcessSetup {
    // Variables to set on top of ours; an empty value removes the variable.
    std::map<std::string, std::string> environment = {};
    bool withOurEnvironment = true; // false: exactly `environment`
    std::string directory = "";     // where it runs; empty: here
    std::string user = "";          // whom it runs as (the test runs as root then); empty: us
    // Standard output and error together in this file; empty: each kept
    // apart in a file of its own that nobody else sees.
    std::string log = "";
};

// What a program left when it ended.
struct ProcessResult {
    int exitCode = -1; // -1: did not end in time (then killed)
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const ProcessSetup& setup = {})
        : log_(setup.log)
    {
        std::vector<std::string> command = arguments;
        std::vector<std::string> variables = Environment(setup);
        std::vector<char*> argv = Pointers(command);
        std::vector<char*> envp = Pointers(variables);
        const passwd* account = setup.user.empty() ? nullptr : getpwnam(setup.user.c_str());
        if (!setup.user.empty() && account == nullptr) {
            ADD_FAILURE() << "no user " << setup.user;
            return;
        }
        if (!OpenOutputs()) {
            ADD_FAILURE() << "no file for the output of " << arguments[0];
            return;
        }
        pid_ = fork();
        if (pid_ != 0)
            return;
        dup2(outFd_, 1);
        dup2(errFd_ >= 0 ? errFd_ : outFd_, 2);
        if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0)
            _exit(126);
        if (account != nullptr && !BecomeUser(*account))
            _exit(125);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ~ChildProcess()
    {
        if (pid_ > 0 && !exitCode_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (outFd_ >= 0)
            close(outFd_);
        if (errFd_ >= 0)
            close(errFd_);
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
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() >= deadline)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exitCode_;
    }
    bool Running() { return !WaitFor(std::chrono::milliseconds(0)); }

    // Waits for the end; after `limit` the program is killed.
    ProcessResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        ProcessResult result;
        if (std::optional<int> exitCode = WaitFor(limit))
            result.exitCode = *exitCode;
        else
            Kill();
        result.out = ReadAll(outFd_);
        result.err = ReadAll(errFd_);
        return result;
    }

    // Standard output and error so far.
    std::string Output() const { return ReadAll(outFd_) + ReadAll(errFd_); }

private:
    static std::vector<std::string> Environment(const ProcessSetup& setup)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; setup.withOurEnvironment && *entry != nullptr; ++entry) {
            std::string variable = *entry;
            if (setup.environment.count(variable.substr(0, variable.find('='))) == 0)
                variables.push_back(variable);
        }
        for (const auto& [name, value] : setup.environment) {
            if (!value.empty())
                variables.push_back(name + "=" + value);
        }
        return variables;
    }
    static std::vector<char*> Pointers(std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }
    bool OpenOutputs()
    {
        if (!log_.empty()) {
            outFd_ = open(log_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            return outFd_ >= 0;
        }
        outFd_ = UnnamedFile();
        errFd_ = UnnamedFile();
        return outFd_ >= 0 && errFd_ >= 0;
    }
    static int UnnamedFile()
    {
        char pattern[] = "/tmp/nimbrel-output-XXXXXX";
        int fd = mkostemp(pattern, O_CLOEXEC);
        if (fd >= 0)
            unlink(pattern);
        return fd;
    }
    static bool BecomeUser(const passwd& account)
    {
        return setgroups(0, nullptr) == 0 && setgid(account.pw_gid) == 0 &&
               setuid(account.pw_uid) == 0;
    }
    void Kill()
    {
        if (pid_ <= 0 || exitCode_)
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = 128 + SIGKILL;
    }
    static std::string ReadAll(int fd)
    {
        std::string text;
        if (fd < 0)
            return text;
        char buffer[4096];
        for (off_t at = 0;;) {
            ssize_t n = pread(fd, buffer, sizeof buffer, at);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
        return text;
    }

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string log_;
    int outFd_ = -1;
    int errFd_ = -1;
};

// How often `part` occurs in `text` (a program's output, say).
inline std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The `nimbrel` binary on the headless display with `home` as its settings
// directory, standard output and error kept apart.
inline ChildProcess StartNimbrel(std::vector<std::string> arguments, const std::string& home,
                                 const std::string& directory = "", const std::string& user = "")
{
    arguments.insert(arguments.begin(), NIMBREL_BINARY);
    return ChildProcess(arguments,
                        {.environment = {{"NIMBREL_DISPLAY", "headless"}, {"NIMBREL_HOME", home}},
                         .directory = directory,
                         .user = user});
}

inline ProcessResult RunNimbrelProcess(const std::vector<std::string>& arguments,
                                       const std::string& home, const std::string& directory = "",
                                       const std::string& user = "")
{
    return StartNimbrel(arguments, home, directory, user).Finish();
}

// A copy of the program at `path` in `folder` that every user may run, for a
// test that runs it as another user: the build may sit in a checkout that
// only its owner can enter (as in a home folder of mode 0700). `folder` is
// the test's own, removed with it, and open to that user.
inline std::string CopyForOtherUsers(const std::string& folder,
                                     const std::string& path = NIMBREL_BINARY)
{
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(folder) / fs::path(path).filename();
    std::error_code error;
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
    if (error || chmod(copy.c_str(), 0755) != 0)
        ADD_FAILURE() << "cannot copy " << path << " to " << folder << ": " << error.message();
    return copy;
}
