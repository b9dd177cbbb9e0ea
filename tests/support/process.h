// Starting the real `nimbrel` binary from a test: with the headless display
// and the test's NIMBREL_HOME, its output captured; as another user when one
// is named (the test must run as root then).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct ProcessResult {
    int exitCode = -1; // -1: did not end in time (then killed)
    std::string out;
    std::string err;
};

class NimbrelProcess {
public:
    NimbrelProcess(const std::vector<std::string>& arguments, const std::string& home,
                   const std::string& directory = "", const std::string& user = "")
    {
        char outPattern[] = "/tmp/nimbrel-out-XXXXXX";
        char errPattern[] = "/tmp/nimbrel-err-XXXXXX";
        outFd = mkstemp(outPattern);
        errFd = mkstemp(errPattern);
        unlink(outPattern);
        unlink(errPattern);
        const passwd* account = user.empty() ? nullptr : getpwnam(user.c_str());
        if (!user.empty() && account == nullptr)
            ADD_FAILURE() << "no user " << user;
        pid = fork();
        if (pid == 0) {
            dup2(outFd, 1);
            dup2(errFd, 2);
            setenv("NIMBREL_DISPLAY", "headless", 1);
            setenv("NIMBREL_HOME", home.c_str(), 1);
            if (!directory.empty() && chdir(directory.c_str()) != 0)
                _exit(126);
            if (account != nullptr && !BecomeUser(*account))
                _exit(125);
            std::vector<char*> argv{const_cast<char*>(NIMBREL_BINARY)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(NIMBREL_BINARY, argv.data());
            _exit(127);
        }
    }
    ~NimbrelProcess()
    {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(outFd);
        close(errFd);
    }
    NimbrelProcess(const NimbrelProcess&) = delete;
    NimbrelProcess& operator=(const NimbrelProcess&) = delete;

    void Signal(int signal) { kill(pid, signal); }

    bool Running()
    {
        if (ended)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0)
            return true;
        Finish(status);
        return false;
    }

    // Waits for the end; after `timeout` the process is killed.
    ProcessResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!ended) {
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            ended = true;
        }
        result.out = ReadAll(outFd);
        result.err = ReadAll(errFd);
        return result;
    }

private:
    static bool BecomeUser(const passwd& account)
    {
        return setgroups(0, nullptr) == 0 && setgid(account.pw_gid) == 0 &&
               setuid(account.pw_uid) == 0;
    }
    void Finish(int status)
    {
        ended = true;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string ReadAll(int fd)
    {
        std::string text;
        char buffer[4096];
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    bool ended = false;
    ProcessResult result;
};

inline ProcessResult RunNimbrelProcess(const std::vector<std::string>& arguments,
                                       const std::string& home, const std::string& directory = "",
                                       const std::string& user = "")
{
    NimbrelProcess process(arguments, home, directory, user);
    return process.Wait();
}
