#include "Quillon/platform/makeHIDManager.h"

#include <QtGlobal>

#include "Quillon/device/VirtualPad.h"
#include "Quillon/platform/linux/HidapiHIDManager.h"

namespace quillon {

std::shared_ptr<HIDManager> makeHIDManager()
{
    const QString socketPath = qEnvironmentVariable(virtualPadVariable);
    if (!socketPath.isEmpty()) return std::make_shared<VirtualPad>(socketPath);
    return std::make_shared<HidapiHIDManager>();
}

}  // namespace quillon
