// Scenario files over arbitrary bytes, in two parts: the line splitter, whose words must survive a
// round trip through quoting, and the whole driver after a fixed rack and start, which may reject a
// scenario only with a ScenarioError.
#include "tools/ScenarioDriver.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tarvo::tools::Word;

bool sameWords(const std::vector<Word>& a, const std::vector<Word>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].quoted != b[i].quoted)
            return false;
    return true;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line; returns false when the splitter rejects it.
bool checkLine(const std::string& line, std::vector<Word>& words)
{
    try {
        words = tarvo::tools::splitWords(line);
    } catch (const std::invalid_argument&) {
        return false;
    }
    std::string rebuilt;
    for (const Word& w : words) {
        if (!w.quoted && w.text.empty())
            std::abort();
        for (char c : w.text)
            if (!w.quoted && blank(c))
                std::abort();
        if (!w.quoted && w.text[0] == '"')
            std::abort();
        rebuilt += (rebuilt.empty() ? "" : " ") + (w.quoted ? tarvo::tools::quoted(w.text) : w.text);
    }
    if (!sameWords(tarvo::tools::splitWords(rebuilt), words))
        std::abort();
    return true;
}

// Virtual time a scenario asks for; long waits only make runs slow.
constexpr long long kMaxTotalWaitMs = 120'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);

    long long waited = 0;
    std::istringstream lines(body);
    std::string line;
    std::vector<Word> words;
    while (std::getline(lines, line)) {
        if (!checkLine(line, words) || words.empty() || words[0].text != "wait" || words.size() != 2)
            continue;
        long long ms = 0;
        const std::string& w = words[1].text;
        const char* first = w.data() + (!w.empty() && w[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, w.data() + w.size(), ms);
        if (ec == std::errc::result_out_of_range)
            return 0;
        if (ec == std::errc() && ms > 0 && (waited += ms) > kMaxTotalWaitMs)
            return 0;
    }

    // The prefix fixes the rack and starts the program, so that later rack and folder lines are
    // rejected and the run stays in its own temporary folder.
    const std::string scenario = "rack 1=E 2=R 4=D 5=S 7=U\nstart\n" + body;
    std::ostringstream out;
    try {
        tarvo::tools::runScenario(scenario, out);
    } catch (const tarvo::tools::ScenarioError& e) {
        // The error names a line of the scenario.
        const long long lineCount = static_cast<long long>(std::count(scenario.begin(), scenario.end(), '\n')) + 1;
        if (e.line() < 1 || e.line() > lineCount)
            std::abort();
    }
    return 0;
}
