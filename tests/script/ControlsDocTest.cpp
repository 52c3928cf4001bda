// docs/controls.md is made from the layouts and must say what they say; every numbered control
// of a layout has a name to use in scenarios.
#include "tools/ControlNames.h"

#include "platform/ui/Template.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tarvo::tools {
namespace {

// The comparison is of the whole text, byte for byte, so even a changed space or line ending in
// the document fails it.
TEST(ControlsDoc, IsInStepWithTheLayouts) {
    std::ifstream in(TARVO_CONTROLS_DOC, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << TARVO_CONTROLS_DOC;
    std::stringstream text;
    text << in.rdbuf();
    // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps a failure down to the message
    // below instead of printing both documents.
    EXPECT_TRUE(text.str() == controlsMarkdown())
        << "docs/controls.md is out of step with the layouts; make it again with\n"
           "    build/tarvo-script --controls > docs/controls.md";
}

// Pairs the word a scenario uses for a dialog with the function that returns its template.
struct Layout {
    const char* word;
    const ui::DialogTemplate& (*tpl)();
};

// Goes round from number to name and back to number, so a name that leads to a different control
// of the same dialog fails too.
TEST(ControlsDoc, EveryNumberedControlHasOneNameThatFindsIt) {
    const Layout layouts[] = {{"main", &layout::main_window::dialogTemplate},
                              {"config", &layout::configuration::dialogTemplate},
                              {"basic", &layout::basic_operation::dialogTemplate},
                              {"advanced", &layout::advanced_feature::dialogTemplate}};
    for (const Layout& l : layouts) {
        for (const ui::ControlTemplate& row : l.tpl().controls) {
            if (row.id == ui::kStaticId) continue;
            SCOPED_TRACE(testing::Message() << l.word << ' ' << row.id);
            const std::vector<std::string> names = controlNames(l.word, row.id);
            // ASSERT, because names.front() below needs an entry; a number with two names fails
            // here as well.
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(controlId(l.word, l.tpl(), names.front()), row.id);
        }
    }
}

TEST(ControlsDoc, NamesOfPicturesAndOtherDialogsFindNoControl) {
    const ui::DialogTemplate& config = layout::configuration::dialogTemplate();
    // A name that is found comes first, so the nullopt results after it cannot come from a lookup
    // that finds nothing at all.
    EXPECT_EQ(controlId("config", config, "SaveConfig"), layout::configuration::kSaveConfig);
    EXPECT_EQ(controlId("config", config, "IconSaveConfig"), std::nullopt);  // a picture number
    EXPECT_EQ(controlId("config", config, "TemplateId"), std::nullopt);
    EXPECT_EQ(controlId("config", config, "Forward"), std::nullopt);  // Basic Operation's
    EXPECT_EQ(controlId("config", config, "saveconfig"), std::nullopt);  // spelled as documented
}

} // namespace
} // namespace tarvo::tools
