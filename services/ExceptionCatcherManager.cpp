/*
 * Packs a log entry of type Exception, together with the platform name, into an ExceptionData and
 * hands it to RegisterExceptionService.
 */
#include "services/ExceptionCatcherManager.h"

#include "engine/PlatformInfo.h"
#include "services/RegisterExceptionService.h"

namespace game {

void ExceptionCatcherManager::HandleException(const std::string& condition, const std::string& stackTrace,
                                              LogEntryType type) {
    if (type != LogEntryType::Exception) return;
    // `id` is left at its default of 0.
    ExceptionData data;
    data.condition = condition;
    data.stackTrace = stackTrace;
    data.platform = engine::PlatformInfo::platformName();
    RegisterExceptionService::Register(data);
}

}  // namespace game
