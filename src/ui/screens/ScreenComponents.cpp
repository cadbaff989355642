#include "ui/screens/ScreenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "ui/screens/AgreementPanel60.h"
#include "ui/screens/LoadPanel60.h"
#include "ui/screens/LocalizedLabel60.h"
#include "ui/screens/MenuPanel60.h"
#include "ui/screens/SettlementPanel60.h"
#include "ui/screens/TitlePanel60.h"

void RegisterScreenComponents() {
    eng::ComponentRegistry::add<LoadPanel60>("LoadPanel60");
    eng::ComponentRegistry::add<AgreementPanel60>("AgreementPanel60");
    eng::ComponentRegistry::add<MenuPanel60>("MenuPanel60");
    eng::ComponentRegistry::add<TitlePanel60>("TitlePanel60");
    eng::ComponentRegistry::add<SettlementPanel60>("SettlementPanel60");
    eng::ComponentRegistry::add<LocalizedLabel60>("LocalizedLabel60");
}
