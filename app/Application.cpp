#include "app/Application.h"

#include "app/ScopeLink.h"

namespace tarvo::app {

void Application::run() {
    main_.emplace(program_.loop(), program_.state(), program_.configurationDialog(),
                  program_.basicOperationDialog(), program_.advancedFeatureDialog());
    // Set before doModal(), because the main window reads this callback while it initialises.
    main_->setBesideWindows([this](ui::Dialog& main) { program_.createRackDialog(main); });
    main_->doModal();  // the result is ignored
}

instruments::ScopeSources Program::withPendingMove(instruments::ScopeSources sources) {
    // Called while the members are still being initialised, so it only captures `this` and reads
    // no member.
    sources.pendingMove = [this] { return pendingBasicMove(*this); };
    return sources;
}

Program::Program(PlatformParts parts)
    : loop_(parts.loop), access_(state_, parts.libraries),
      services_{state_, access_, parts.slots, parts.files, configTable_}, application_(*this),
      configuration_(loop_, services_), basicOperation_(loop_, services_),
      advancedFeature_(loop_, services_), help_(loop_),
      scope_(loop_, state_, withPendingMove(std::move(parts.scope))), inspection_(parts.inspection),
      files_(parts.files), rackWindowAtStart_(parts.rackWindowAtStart) {
    configuration_.setBasicOperationDialog(&basicOperation_);
    basicOperation_.setConfigurationDialog(&configuration_);
    advancedFeature_.setMoveObserver([this](const interpolation::InterpolationMoveRequest& r) {
        if (auto path = pathCommandOf(state_, r)) scope_.pathStarting(*path);
    });
}

void Program::createRackDialog(ui::Dialog& main) {
    if (!inspection_ || rack_) return;
    rack_ = std::make_unique<instruments::RackDialog>(loop_, state_.moduleCodes, *inspection_, files_);
    rack_->create(&main);
    rack_->hide();
    rack_->placeBeside(main, rackWindowAtStart_);
    // Opened once the main window is on the screen: that one comes first, this one right after.
    if (rackWindowAtStart_) loop_.host().afterWindowsShown(*rack_, [this] { rack_->open(); });
}

} // namespace tarvo::app
