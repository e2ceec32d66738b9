// The entry points of libbrevoro_conduit.so: the factory that gives the sync host its CNotify, and
// the library's version for the about box.
#include "conduit/dialog/FConfigure.h"
#include "conduit/sync/CNotify.h"
#include "platform/palm/ClientNotify.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <type_traits>

#ifndef BREVORO_CONDUIT_VERSION
#define BREVORO_CONDUIT_VERSION "0.0.0"
#endif

extern "C" {

__attribute__((visibility("default"))) brevoro::palm::IPDClientNotify*
BrevoroCreateClientNotify(qint32 interfaceVersion, brevoro::palm::SyncContext* context) {
    if (interfaceVersion != brevoro::palm::ClientNotifyInterfaceVersion)
        return nullptr;
    try {
        return std::make_unique<brevoro::conduit::CNotify>(context, brevoro::conduit::CNotify::StepsFactory{},
                                                           brevoro::conduit::configureDialog())
            .release();
    } catch (const std::exception& e) {
        // The host says only that the conduit could not be loaded; the reason goes to the error output.
        std::fprintf(stderr, "brevoro_conduit: the conduit could not be created: %s\n", e.what());
        return nullptr;
    }
}

__attribute__((visibility("default"))) const char* BrevoroConduitVersion() {
    return BREVORO_CONDUIT_VERSION;
}
}

// The factory must keep the type the host looks it up with.
static_assert(std::is_same_v<decltype(&BrevoroCreateClientNotify), brevoro::palm::ClientNotifyFactory>);
