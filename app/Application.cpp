#include "app/Application.h"

namespace tarvo::app {

void Application::run() {
    main_.emplace(program_.loop(), program_.state(), program_.configurationDialog(),
                  program_.basicOperationDialog(), program_.advancedFeatureDialog());
    main_->doModal();  // the result is ignored
}

Program::Program(PlatformParts parts)
    : loop_(parts.loop), access_(state_, parts.libraries),
      services_{state_, access_, parts.slots, parts.files, configTable_}, application_(*this),
      configuration_(loop_, services_), basicOperation_(loop_, services_),
      advancedFeature_(loop_, services_), help_(loop_) {
    configuration_.setBasicOperationDialog(&basicOperation_);
    basicOperation_.setConfigurationDialog(&configuration_);
}

} // namespace tarvo::app
