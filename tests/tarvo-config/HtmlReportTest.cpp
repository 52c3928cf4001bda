// tarvo-config report: the settings of configuration files as one self-contained HTML page, with
// the files' sizes and SHA-256 digests.
#include "platform/files/Sha256.h"
#include "tests/files/TempFolder.h"
#include "tools/tarvo-config/HtmlReport.h"
#include "tools/tarvo-config/TarvoConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::cfgtool {
namespace {

struct Outcome {
    // Not a status that these tests expect, so a result left unset fails the comparison.
    int status = -1;
    std::string out, err;
};

Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), "tarvo-config");
    // The pointers refer to the strings in args, which must therefore not be changed or resized
    // until the call below has returned.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome r;
    r.status = runTarvoConfig(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a caller can read it at once. Binary mode keeps the bytes as given.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(Sha256, KnownVectors) {
    // The lengths matter as well as the texts. With 56 bytes the padding no longer fits into the
    // same 64-byte block and needs a second one; a million bytes are exactly 15625 blocks, so the
    // padding takes a block of its own.
    struct Case {
        std::string in;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::sha256Hex(c.in.data(), c.in.size()), c.digest) << c.in.size();
        // The same in pieces that cross the 64-byte blocks at every place.
        for (std::size_t piece : {1u, 55u, 63u, 64u, 65u}) {
            // A new object for each piece size, so that no state is carried over from the digest
            // finished before.
            files::Sha256 h;
            // The last piece is cut to what remains: 56 bytes in pieces of 55 are added as 55 and
            // then 1.
            for (std::size_t at = 0; at < c.in.size(); at += piece)
                h.add(c.in.data() + at, std::min(piece, c.in.size() - at));
            EXPECT_EQ(h.finishHex(), c.digest) << c.in.size() << " in pieces of " << piece;
        }
    }
}

TEST(Sha256, FileDigestIsThatOfItsBytes) {
    testing::TempFolder folder;
    const std::string path = folder.path() + "/f.ini";
    const std::string bytes(200000, '\x5a');
    writeFile(path, bytes);
    const auto d = files::digestFile(path);
    // The result may be empty, as it is for the missing file and the folder below, so it has to be
    // tested before it is dereferenced.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size, bytes.size());
    EXPECT_EQ(d->sha256, files::sha256Hex(bytes.data(), bytes.size()));
    EXPECT_FALSE(files::digestFile(folder.path() + "/missing"));
    EXPECT_FALSE(files::digestFile(folder.path()));  // a folder
}

TEST(HtmlReport, EscapesEveryOutsideText) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a&b", "a&amp;b"},
        {"\"q\" 'a'", "&quot;q&quot; &#39;a&#39;"},
        {"ü", "ü"},
    };
    // Text with both < and & shows up a wrong order of replacement: if & were replaced after <,
    // the result would contain &amp;lt;. Characters outside ASCII must pass unchanged, since the
    // page declares UTF-8.
    for (const Case& c : cases) EXPECT_EQ(htmlEscaped(c.in), c.out);
}

TEST(HtmlReport, ThePageOfTheFilesSettings) {
    testing::TempFolder folder;
    std::string image(7488, '\0');
    // Record 13 is 3 * 4 + 1, so its flag is at byte 2704. The number at offset 4 is
    // little-endian, and setting its lowest byte to 2 is enough to make it 2.
    image[13 * 208] = 1;      // slot 3 axis Y: pulseModeSet
    image[13 * 208 + 4] = 2;  // pulseMode 2
    // The file name holds all five characters that need escaping, and it appears in the page, so a
    // place that prints it raw leaves <b>& in the output.
    const std::string odd = folder.path() + "/<b>&\"x'.ini";
    writeFile(odd, image);
    const std::string empty = folder.path() + "/mcx2_Config.ini";
    // An image of the wrong size does not stop a report, although show would refuse it without
    // --force: the page gives its size of 100 and says that it is not whole, and the status stays
    // 0.
    writeFile(empty, std::string(100, '\0'));

    const Outcome r = run({"report", odd, empty});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& html = r.out;
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    // Some parts are joined at run time, so the others are spelled out as std::string too; a
    // braced list in a range-for needs one common type.
    for (const std::string part :
         {std::string("size: A4"), std::string("<meta charset=\"utf-8\">"),
          "<td class=\"digest\">" + files::sha256Hex(image.data(), image.size()) + "</td>",
          std::string("<td class=\"number\">7488</td>"), std::string("<td class=\"number\">100</td>"),
          std::string("<h3>slot 3 axis Y</h3>"),
          // The words of show, escaped.
          std::string("<td><code>pulseMode</code></td><td class=\"number\">2</td><td>&quot; PULSE (Rising Edge) / Dir +&quot;</td>"),
          std::string("&lt;b&gt;&amp;&quot;x&#39;.ini"), std::string("not a whole configuration image"),
          std::string("tarvo-config ")})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    // Self-contained: nothing fetched, nothing run, no outside text unescaped.
    for (const char* absent : {"<b>&", "<script", "<link", "src=", "http:", "https:", "@import", "url("})
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
}

TEST(HtmlReport, AFileThatCannotBeReadGivesNoPage) {
    testing::TempFolder folder;
    const std::string good = folder.path() + "/mcx4_Config.ini";
    writeFile(good, std::string(7488, '\0'));
    for (const std::string bad : {folder.path() + "/missing.ini", folder.path()}) {
        // The readable file comes first, so output written while the files are still being read
        // would already have begun when the second one fails. The empty output shows that nothing
        // is printed until all of them could be read.
        const Outcome r = run({"report", good, bad});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    }
    EXPECT_EQ(run({"report"}).status, 2);  // no file
}

} // namespace
} // namespace tarvo::cfgtool
