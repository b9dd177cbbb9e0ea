// A temporary NIMBREL_HOME for one test: `Home()` is not made until something
// writes there, and files in it are read and written whole.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/nimbrel-home-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            ADD_FAILURE() << "cannot make a temporary directory";
        root = pattern;
        home = root + "/home";
        setenv("NIMBREL_HOME", home.c_str(), 1);
    }
    ~TempHome()
    {
        unsetenv("NIMBREL_HOME");
        std::filesystem::remove_all(root);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // A scratch directory beside the home, for anything else a test needs.
    const std::string& Root() const { return root; }
    const std::string& Home() const { return home; }

    void WriteFile(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(home);
        std::ofstream(home + "/" + name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(home + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string root;
    std::string home;
};
