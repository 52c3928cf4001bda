#pragma once
// The Advanced Feature dialog: interpolation on a four-axis module.
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

namespace tarvo::interpolation {

class AdvancedFeatureDialog final : public ui::Dialog {
public:
    AdvancedFeatureDialog(ui::EventLoop& loop, modules::ProgramServices& services);

protected:
    void onInitDialog() override;

private:
    [[maybe_unused]] modules::ProgramServices& services_;  // used as the dialog grows
};

} // namespace tarvo::interpolation
