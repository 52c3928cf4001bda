#include "app/Application.h"

#include "app/ScopeLink.h"

namespace tarvo::app {

void Application::run() {
    main_.emplace(program_.loop(), program_.state(), program_.configurationDialog(),
                  program_.basicOperationDialog(), program_.advancedFeatureDialog());
    main_->doModal();  // the result is ignored
}

instruments::ScopeSources Program::withPendingMove(instruments::ScopeSources sources) {
    sources.pendingMove = [this] { return pendingBasicMove(*this); };
    return sources;
}

Program::Program(PlatformParts parts)
    : loop_(parts.loop), access_(state_, parts.libraries),
      services_{state_, access_, parts.slots, parts.files, configTable_}, application_(*this),
      configuration_(loop_, services_), basicOperation_(loop_, services_),
      advancedFeature_(loop_, services_), scope_(loop_, state_, withPendingMove(std::move(parts.scope))) {
    configuration_.setBasicOperationDialog(&basicOperation_);
    basicOperation_.setConfigurationDialog(&configuration_);
}

} // namespace tarvo::app
