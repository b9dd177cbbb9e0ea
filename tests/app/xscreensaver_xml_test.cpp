// The settings page that xscreensaver builds from dist/nimbrel.xml: every
// command line it can produce must be one that nimbrel accepts, with each
// slider's ends exactly the ends that nimbrel accepts.
#include "app/hosted_mode.h"
#include "app/settings_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

namespace {

using Attributes = std::map<std::string, std::string>;

struct Element {
    std::string name;
    Attributes attributes;
};

// The opening tags of the file, in order, with their attributes.
std::vector<Element> Elements(const std::string& xml)
{
    std::vector<Element> elements;
    // A name has to follow the "<" directly, so closing tags, "<?xml" and "<!--" do not match. An
    // opening tag with an attribute name outside a-z, "_" and "-" does not match either and is
    // left out whole. The \s+ lets attributes run over several lines.
    const std::regex tag(R"(<([a-z_-]+)((?:\s+[a-z_-]+="[^"]*")*)\s*/?>)");
    // The backslash keeps the ")" and the quote apart: side by side they would end the raw string
    // early. To the regex, \" is a plain quote.
    const std::regex attribute(R"(([a-z_-]+)="([^"]*)\")");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator();
         ++it) {
        Element element{(*it)[1], {}};
        // A named copy, because the regex iterators below point into the string and need it to
        // outlive the loop.
        const std::string list = (*it)[2];
        for (auto a = std::sregex_iterator(list.begin(), list.end(), attribute);
             a != std::sregex_iterator(); ++a)
            element.attributes[(*a)[1]] = (*a)[2];
        elements.push_back(element);
    }
    return elements;
}

// Splits at runs of whitespace with no regard for quotes; empty text gives no words.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// What one control can add to the command line: nothing (its default) or
// one of its arguments.
using Choices = std::vector<std::vector<std::string>>;

std::string WithValue(const std::string& argument, int value)
{
    std::string text = argument;
    // Replaces the first "%" only: "--x %" with 7 becomes "--x 7". An argument without a "%" makes
    // replace throw std::out_of_range.
    text.replace(text.find('%'), 1, std::to_string(value));
    return text;
}

struct Page {
    std::string name;
    std::string label;
    std::vector<std::string> command;
    std::vector<Choices> controls;
    std::vector<std::string> outOfRange; // a slider's ends, one step beyond
    std::map<std::string, std::pair<std::string, std::string>> endLabels; // by slider
    bool described = false;
};

// The elements come as a flat list, so nesting is lost and the options of the whole page gather in
// one list. A required attribute that is missing makes at() throw, which fails the test.
Page ReadPage(const std::string& xml)
{
    Page page;
    page.described = xml.find("<_description>") != std::string::npos;
    Choices select;
    for (const Element& e : Elements(xml)) {
        const Attributes& a = e.attributes;
        if (e.name == "screensaver") {
            page.name = a.at("name");
            page.label = a.at("_label");
        } else if (e.name == "command") {
            page.command = Words(a.at("arg"));
        } else if (e.name == "number") {
            int low = std::stoi(a.at("low"));
            int high = std::stoi(a.at("high"));
            // The empty choice stands for a slider left alone. The midpoint is rounded by integer
            // division: ends of 1 and 10 give 5.
            page.controls.push_back({{},
                                     Words(WithValue(a.at("arg"), low)),
                                     Words(WithValue(a.at("arg"), high)),
                                     Words(WithValue(a.at("arg"), (low + high) / 2))});
            // With ends of 1 and 10 these hold 0 and 11. They stay unsplit, so that a failure can
            // quote them whole.
            page.outOfRange.push_back(WithValue(a.at("arg"), low - 1));
            page.outOfRange.push_back(WithValue(a.at("arg"), high + 1));
            // A missing label is stored as empty text, which the test then reports by slider.
            page.endLabels[a.at("id")] = {a.count("_low-label") ? a.at("_low-label") : "",
                                          a.count("_high-label") ? a.at("_high-label") : ""};
        } else if (e.name == "option") {
            // An option without arg-set is the list's default and adds nothing to the command
            // line.
            select.push_back(a.count("arg-set") ? Words(a.at("arg-set"))
                                                : std::vector<std::string>{});
        } else if (e.name == "boolean") {
            page.controls.push_back(
                {{}, Words(a.count("arg-set") ? a.at("arg-set") : a.at("arg-unset"))});
        }
    }
    // Added after the loop, so the list is the last control wherever it stands in the page; the
    // test relies on this when it looks at back().
    page.controls.push_back(select);
    return page;
}

// The whole command line through nimbrel's option parsing: true when it
// asks for the saver in $XSCREENSAVER_WINDOW.
bool Accepted(std::vector<std::string> arguments, std::string& error)
{
    SettingsOverrideRecord given;
    HostedWindowChoice choice;
    // The && stops at the first parser that refuses. The window must equal the number in the text
    // passed in, so a line that parses without choosing the hosted window is not accepted.
    return TakeSettingsOptions(arguments, given, error) &&
           ParseHostedOptions(arguments, "0x2A00007", choice, error) && choice.hosted &&
           choice.window == 0x2A00007;
}

} // namespace

TEST(XscreensaverSettingsPage, EveryCommandLineItBuildsIsAccepted)
{
    std::ifstream in(std::string(NIMBREL_SOURCE_DIR) + "/dist/nimbrel.xml");
    ASSERT_TRUE(in) << "dist/nimbrel.xml is missing";
    Page page = ReadPage(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(page.name, "nimbrel");
    EXPECT_EQ(page.label, "Nimbrel");
    EXPECT_EQ(page.command, std::vector<std::string>{"--root"});
    EXPECT_TRUE(page.described);
    ASSERT_EQ(page.controls.size(), 6u) << "four sliders, the shifted box and the effect list";
    ASSERT_EQ(page.controls.back().size(), 5u) << "five effects";

    // Every combination of every control's choices.
    std::vector<std::vector<std::string>> lines{page.command};
    // Each pass multiplies the lines by the control's choices: four sliders of 4, a box of 2 and a
    // list of 5 give 4 x 4 x 4 x 4 x 2 x 5 = 2560.
    for (const Choices& control : page.controls) {
        std::vector<std::vector<std::string>> longer;
        for (const std::vector<std::string>& line : lines) {
            for (const std::vector<std::string>& choice : control) {
                std::vector<std::string> next = line;
                next.insert(next.end(), choice.begin(), choice.end());
                longer.push_back(next);
            }
        }
        lines = longer;
    }
    int refused = 0;
    for (const std::vector<std::string>& line : lines) {
        std::string error;
        // refused goes up only for a refused line; the first five are printed and the rest just
        // counted.
        if (!Accepted(line, error) && refused++ < 5)
            ADD_FAILURE() << testing::PrintToString(line) << ": " << error;
    }
    EXPECT_EQ(refused, 0) << "of " << lines.size() << " command lines";

    // The speed is a delay: its larger values are slower.
    for (const auto& [slider, ends] : page.endLabels) {
        EXPECT_FALSE(ends.first.empty()) << slider << " has no label at its low end";
        EXPECT_FALSE(ends.second.empty()) << slider << " has no label at its high end";
    }
    EXPECT_EQ(page.endLabels["speed"].first, "Fast");
    EXPECT_EQ(page.endLabels["speed"].second, "Slow");

    for (const std::string& beyond : page.outOfRange) {
        // Only one slider is set, the others staying at their defaults, so a refusal comes from
        // the value beyond its end.
        std::vector<std::string> line = page.command;
        for (const std::string& word : Words(beyond))
            line.push_back(word);
        std::string error;
        EXPECT_FALSE(Accepted(line, error)) << beyond << " lies beyond the slider yet is accepted";
    }
}
