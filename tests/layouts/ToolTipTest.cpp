// The tooltip tables beside the layouts: each names a control of its own dialog once, and the
// layouts carry them.
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "resources/ToolTips.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvo::layout {
namespace {

TEST(ToolTips, EachNamesAControlOfItsDialogOnceAndTheLayoutCarriesIt) {
    for (const ui::DialogTemplate* tpl :
         {&main_window::dialogTemplate(), &configuration::dialogTemplate(),
          &basic_operation::dialogTemplate(), &advanced_feature::dialogTemplate()}) {
        SCOPED_TRACE(tpl->caption);
        const auto& tips = toolTips(tpl->id);
        EXPECT_FALSE(tips.empty());
        std::set<int> ids;
        for (const ToolTip& tip : tips) {
            SCOPED_TRACE(tip.id);
            EXPECT_TRUE(ids.insert(tip.id).second) << "named twice";
            EXPECT_FALSE(tip.text.empty());
            int rows = 0;
            for (const auto& row : tpl->controls)
                if (row.id == tip.id) {
                    EXPECT_EQ(row.toolTip, tip.text);
                    ++rows;
                }
            EXPECT_EQ(rows, 1);
        }
        // Controls without an entry have no tooltip.
        for (const auto& row : tpl->controls)
            if (!ids.count(row.id)) EXPECT_TRUE(row.toolTip.empty()) << row.id;
    }
    EXPECT_TRUE(toolTips(999).empty());
}

} // namespace
} // namespace tarvo::layout
