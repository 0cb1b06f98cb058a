// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that picks the Linux backends.
#include "platform/PlatformServices.h"

#include "platform/dbus/FreedesktopNotifications.h"
#include "platform/dbus/LogindPowerEvents.h"
#include "platform/dbus/SessionBusControl.h"
#include "platform/dbus/StatusNotifierTrayHost.h"
#include "platform/dbus/XdgDesktopShell.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/UnixSignals.h"
#include "platform/linux/XdgDesktopIntegration.h"
#include "platform/pipewire/PipeWireLoopbackCapture.h"
#include "platform/pulse/PulseLoopbackCapture.h"
#include "platform/x11/X11FullScreenWatch.h"
#include "platform/x11/X11ToolWindowHints.h"

#include <QGuiApplication>

PlatformServices createSystemPlatformServices()
{
    PlatformServices services;
    services.instance = std::make_unique<LocalSocketSingleInstance>();
    services.termination = std::make_unique<UnixSignalWatcher>();
    services.desktop = std::make_unique<XdgDesktopIntegration>();
    services.shell = std::make_unique<XdgDesktopShell>();
    services.toolWindowHints = std::make_unique<X11ToolWindowHints>();
    services.power = std::make_unique<LogindPowerEvents>();
    // Through XWayland it sees the X11 windows (most games); the compositor
    // names no active window while a native Wayland one has the focus.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        services.fullScreen = std::make_unique<X11FullScreenWatch>();
    else
        services.fullScreen = std::make_unique<FullScreenWatch>();
    services.tray = std::make_unique<StatusNotifierTrayHost>();
    services.notifications = std::make_unique<FreedesktopNotifications>();
    // PipeWire spoken natively lets the sink suspend in silence, which
    // pipewire-pulse does not; PulseAudio (or no server) gets the pulse API.
    if (PipeWireLoopbackCapture::serverHandlesAudio())
        services.capture = std::make_unique<PipeWireLoopbackCapture>();
    else
        services.capture = std::make_unique<PulseLoopbackCapture>();
    services.controlBus = std::make_unique<SessionBusControl>();
    return services;
}
