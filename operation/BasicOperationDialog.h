#pragma once
// The Basic Operation dialog: one axis driven by hand.
#include "modules/ProgramServices.h"
#include "platform/ui/Dialog.h"

namespace tarvo::operation {

class BasicOperationDialog final : public ui::Dialog {
public:
    BasicOperationDialog(ui::EventLoop& loop, modules::ProgramServices& services);

protected:
    void onInitDialog() override;

private:
    [[maybe_unused]] modules::ProgramServices& services_;  // used as the dialog grows
};

} // namespace tarvo::operation
