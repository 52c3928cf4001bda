/*
 * Lays out the start window as a const template built once, with tooltips attached by control id.
 * Two of its three buttons start disabled with grey pictures, and hidden rows hold the coloured
 * images for them.
 */
#include "resources/MainLayout.h"

#include "resources/ToolTips.h"

namespace tarvo::layout::main_window {

using namespace ui;

namespace {
DialogTemplate build() {
    DialogTemplate t;
    t.id = kTemplateId;
    t.caption = "Tarvo";
    t.w = 311;  // the splash picture plus a 7-unit margin
    t.h = 188;  // the button row plus a 7-unit margin
    t.font = {"System", 8};
    // The buttons touch: 7 + 76 = 83 and 83 + 85 = 168. They start at y 155 while the splash runs
    // to 7 + 154 = 161, so the two overlap by 6 units.
    t.controls = {
        picture(kStaticId, kSplashBitmap, 7, 7, 297, 154),
        button(kConfiguration, "       Configuration", 7, 155, 76, 26),
        button(kBasicOperation, "      Basic Operation", 83, 155, 85, 26, style::Disabled),
        button(kAdvancedFeature, "         Advanced Feature", 168, 155, 95, 26, style::Disabled),
        icon(kConfigurationIcon, kConfigurationIconImage, 11, 159, 21, 20, style::Notify),
        picture(kBasicPicture, kBitmapBasicGrey, 86, 159, 21, 20, style::Notify | style::Disabled),
        picture(kAdvancedPicture, kBitmapAdvancedGrey, 171, 159, 21, 20,
                style::Notify | style::Disabled),
        picture(kBasicPictureColoured, kBitmapBasicColoured, 101, 47, 21, 20, style::Hidden),
        picture(kAdvancedPictureColoured, kBitmapAdvancedColoured, 145, 17, 21, 20, style::Hidden),
    };
    return t;
}
} // namespace

const DialogTemplate& dialogTemplate() {
    static const DialogTemplate tpl = withToolTips(build());
    return tpl;
}

} // namespace tarvo::layout::main_window
