// report FILE: the session's commissioning record as an HTML page. Headless, the Motion scope's
// window is not drawn: the record holds its captures of the runs, and says so of the window.
#include "tools/ScenarioEngine.h"
#include "tools/record/CommissioningRecord.h"

#include <sys/stat.h>

namespace tarvo::tools::engine {

void Driver::doReport(const Line& l) {
    expectWords(l, 2, 2);
    const std::string path = resolved(l.words[1].text);
    // A FIFO or device in place of the file would block the writer: only a regular file.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        fail(l, "cannot write " + shownWord(l.words[1].text) + ": not a regular file");
    program(l);
    record::RecordContent content = record::sessionContent(*session_, record::localDateTime());
    content.noPictures = "Made by tarvo-script: the scope's window is not drawn headless.";
    if (!record::writeRecord(path, record::commissioningRecordHtml(content)).empty())
        fail(l, "cannot write " + shownWord(l.words[1].text));
    out_ << "report " << quoted(l.words[1].text) << '\n';
}

} // namespace tarvo::tools::engine
