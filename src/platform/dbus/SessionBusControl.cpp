// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/SessionBusControl.h"

#include "core/control/RemoteControl.h"
#include "foundation/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>

#include <array>
#include <utility>

namespace {

// Offers the program's remote control to other programs on the session bus. Publishing registers a
// virtual object at the root path and then claims the bus name; withdrawing undoes both. Incoming
// calls move to the object's own thread, where they are sorted into property access,
// introspection, ping or a control verb, and each is answered from the remote control's state or
// by a D-Bus error. In the other direction, a change in the remote control goes out as a
// PropertiesChanged signal. The remote control is held by reference, so it must outlive the
// published object.
const QString ObjectPath = QStringLiteral("/");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString IntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString PeerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
const QString InvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString UnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString UnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString PropertyReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
const QString CommandFailed = QStringLiteral("org.sonalume.Sonalume1.Error.Failed");

// Lookup from the bus's method name to the verb that is performed; a name absent here is answered
// with UnknownMethod. The size is spelled out, so a further entry needs the 9 raised with it.
constexpr std::array<std::pair<const char *, ControlVerb>, 9> Methods = {{
    {"Show", ControlVerb::Show},
    {"Hide", ControlVerb::Hide},
    {"Toggle", ControlVerb::Toggle},
    {"SetTheme", ControlVerb::SetTheme},
    {"NextTheme", ControlVerb::NextTheme},
    {"PreviousTheme", ControlVerb::PreviousTheme},
    {"ShowSettings", ControlVerb::ShowSettings},
    {"EditTheme", ControlVerb::EditTheme},
    {"Quit", ControlVerb::Quit},
}};

// The properties whose changes are signalled. Each name must also be a key of allProperties(),
// because announceChange() looks the new value up by it.
constexpr std::array<std::pair<ControlProperty, const char *>, 4> ChangingProperties = {{
    {ControlProperty::Visible, "Visible"},
    {ControlProperty::Theme, "Theme"},
    {ControlProperty::SensitivityGain, "SensitivityGain"},
    {ControlProperty::AutoSensitivity, "AutoSensitivity"},
}};

} // namespace

// Outside any namespace, as the resource's initialiser must be.
static QString readInterfaceDescription()
{
    // Resources linked in from a static library are not registered by themselves; without this the
    // path below may not open.
    Q_INIT_RESOURCE(SessionBus);
    QFile file(QStringLiteral(":/dbus/org.sonalume.Sonalume1.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

namespace {

// The interface elements of the description, for the bus library to wrap.
QString interfaceElements(const QString &document)
{
    // From the first opening tag to the last closing one, so several interfaces are kept together
    // with whatever stands between them.
    const qsizetype start = document.indexOf(QLatin1String("<interface"));
    const qsizetype end = document.lastIndexOf(QLatin1String("</interface>"));
    // A missing closing tag gives -1, which is below any valid start, so the second test covers
    // that too.
    if (start < 0 || end < start)
        return {};
    // sizeof counts the terminating null, hence 13 - 1 = 12 characters for the closing tag. With
    // start 6 and end 40 the piece is 40 - 6 + 12 = 46 characters long.
    return document.mid(start, end - start + qsizetype(sizeof("</interface>") - 1))
        + QLatin1Char('\n');
}

} // namespace

// Answers every message to "/" itself: the interface's methods and its
// properties, read from and written to the remote control.
class SessionBusObject final : public QDBusVirtualObject {
public:
    explicit SessionBusObject(RemoteControl &control)
        : m_control(control), m_description(readInterfaceDescription())
    {
        // With this object as the receiver, the connection ends when the object is destroyed, so
        // no change is announced after a withdrawal.
        connect(&m_control, &RemoteControl::propertyChanged, this,
                &SessionBusObject::announceChange);
    }

    QString introspect(const QString &path) const override
    {
        return path == ObjectPath ? interfaceElements(m_description) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // False tells the bus library that the message was not handled here.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        // The bus may deliver on a thread of its own; the program's windows
        // answer only on theirs. Dropped when this object has gone.
        QMetaObject::invokeMethod(
            this, [this, message, connection] { connection.send(answer(message)); },
            Qt::AutoConnection);
        // Claims the message before the answer may exist: from another thread the call above is
        // only queued, and the reply follows by itself.
        return true;
    }

private:
    QDBusMessage answer(const QDBusMessage &message)
    {
        if (message.interface() == PropertiesInterface)
            return answerProperties(message);
        // Every call to "/" comes here, the standard interfaces' too.
        if (message.interface() == IntrospectableInterface
            && message.member() == QLatin1String("Introspect"))
            return message.createReply(m_description);
        if (message.interface() == PeerInterface && message.member() == QLatin1String("Ping"))
            return message.createReply();
        return answerMethod(message);
    }

    QDBusMessage answerMethod(const QDBusMessage &message)
    {
        // D-Bus lets a caller leave the interface out; such a call is matched by its method name
        // alone.
        if (!message.interface().isEmpty()
            && message.interface() != QLatin1String(ControlInterfaceName))
            return message.createErrorReply(UnknownMethod, QStringLiteral("No such interface"));
        for (const auto &[name, verb] : Methods) {
            if (message.member() != QLatin1String(name))
                continue;
            const QString signature
                = verb == ControlVerb::SetTheme ? QStringLiteral("s") : QString();
            // Checked before anything is performed, so a wrong call has no effect. Show called
            // with a string is told "Show takes ()", SetTheme without one "SetTheme takes (s)".
            if (message.signature() != signature)
                return message.createErrorReply(
                    InvalidArgs, QStringLiteral("%1 takes (%2)").arg(message.member(), signature));
            ControlCommand command{verb, {}};
            // constFirst() needs a non-empty list, which the signature check above has ensured.
            if (verb == ControlVerb::SetTheme)
                command.themeName = message.arguments().constFirst().toString();
            const ControlReply done = m_control.perform(command);
            if (done.done)
                return message.createReply();
            // Lets the caller tell an argument it can correct from a command that failed for
            // another reason.
            return message.createErrorReply(done.badArgument ? InvalidArgs : CommandFailed,
                                            done.error);
        }
        return message.createErrorReply(UnknownMethod,
                                        QStringLiteral("No method %1").arg(message.member()));
    }

    QDBusMessage answerProperties(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        // value() gives an invalid variant past the end of the list, so a call without arguments
        // yields an empty name and ends in the error below instead of reading out of range.
        const QString interface = arguments.value(0).toString();
        if (interface != QLatin1String(ControlInterfaceName))
            return message.createErrorReply(UnknownProperty, QStringLiteral("No such interface"));
        if (message.member() == QLatin1String("GetAll")
            && message.signature() == QLatin1String("s"))
            return message.createReply(QVariant::fromValue(allProperties()));
        const QString name = arguments.value(1).toString();
        if (message.member() == QLatin1String("Get")
            && message.signature() == QLatin1String("ss")) {
            const QVariantMap all = allProperties();
            if (!all.contains(name))
                return message.createErrorReply(UnknownProperty,
                                                QStringLiteral("No property %1").arg(name));
            // Get returns a variant by its D-Bus signature; without the QDBusVariant wrapper the
            // bare type would go out.
            return message.createReply(QVariant::fromValue(QDBusVariant(all.value(name))));
        }
        if (message.member() == QLatin1String("Set") && message.signature() == QLatin1String("ssv"))
            return setProperty(message, name, arguments.value(2).value<QDBusVariant>().variant());
        return message.createErrorReply(UnknownMethod, QStringLiteral("No such method"));
    }

    QDBusMessage setProperty(const QDBusMessage &message, const QString &name,
                             const QVariant &value)
    {
        const bool gain = name == QLatin1String("SensitivityGain");
        if (gain || name == QLatin1String("AutoSensitivity")) {
            // A caller's type is not converted: "true" is no gain.
            if (value.typeId() != (gain ? QMetaType::Int : QMetaType::Bool))
                return message.createErrorReply(
                    InvalidArgs,
                    QStringLiteral("%1 is %2").arg(name, QLatin1String(gain ? "i" : "b")));
            // The value is passed on without a range check here, and the reply reports success
            // whatever the remote control makes of it.
            if (gain)
                m_control.setSensitivityGain(value.toInt());
            else
                m_control.setAutoSensitivity(value.toBool());
            return message.createReply();
        }
        // Reached for properties that exist but have no setter here: setting Theme gives
        // PropertyReadOnly, as it changes through SetTheme, while an unheard-of name gives
        // UnknownProperty.
        if (allProperties().contains(name))
            return message.createErrorReply(PropertyReadOnly,
                                            QStringLiteral("%1 is read-only").arg(name));
        return message.createErrorReply(UnknownProperty,
                                        QStringLiteral("No property %1").arg(name));
    }

    QVariantMap allProperties() const
    {
        // The one list behind Get, GetAll, the read-only test and the change signal, read afresh
        // each time. The type each variant holds decides the type callers see.
        return {
            {QStringLiteral("Visible"), m_control.spectrumVisible()},
            {QStringLiteral("Theme"), m_control.theme()},
            {QStringLiteral("Themes"), m_control.themes()},
            {QStringLiteral("SensitivityGain"), m_control.sensitivityGain()},
            {QStringLiteral("AutoSensitivity"), m_control.autoSensitivity()},
        };
    }

    void announceChange(ControlProperty property)
    {
        for (const auto &[known, name] : ChangingProperties) {
            if (known != property)
                continue;
            const QString key = QLatin1String(name);
            QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, PropertiesInterface,
                                                             QStringLiteral("PropertiesChanged"));
            // The signal's three arguments: the interface, the changed values, and the names that
            // changed without a value, none here.
            signal << QLatin1String(ControlInterfaceName)
                   << QVariantMap{{key, allProperties().value(key)}} << QStringList();
            QDBusConnection::sessionBus().send(signal);
        }
    }

    RemoteControl &m_control;
    QString m_description;
};

// Defined here, as is the destructor, because the header only declares SessionBusObject and
// unique_ptr needs the whole type to delete it.
SessionBusControl::SessionBusControl() = default;

SessionBusControl::~SessionBusControl()
{
    withdraw();
}

void SessionBusControl::withdraw()
{
    // m_object is set only once both registrations have succeeded, so null means there is nothing
    // to undo and a repeated call does nothing.
    if (!m_object)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name goes first, so that callers stop finding the service before its object disappears;
    // the object is deleted only after the bus library has let go of it.
    bus.unregisterService(QLatin1String(ControlServiceName));
    bus.unregisterObject(ObjectPath);
    m_object.reset();
}

bool SessionBusControl::publish(RemoteControl &control)
{
    // Publishing again replaces the earlier offer. If a later step fails, nothing is offered, even
    // where an earlier call had succeeded.
    withdraw();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcDesktop) << "No session bus: the remote control is offered on none";
        return false;
    }
    // Owned locally until everything is registered; an early return deletes it.
    auto object = std::make_unique<SessionBusObject>(control);
    // Registered before the name is claimed, so whoever sees the name finds an object that
    // answers. SingleNode limits it to the root path itself, without the paths below.
    if (!bus.registerVirtualObject(ObjectPath, object.get(), QDBusConnection::SingleNode)) {
        qCWarning(lcDesktop) << "The remote control's object could not be registered on the"
                                " session bus; it is offered on none";
        return false;
    }
    // Names are not queued: a caller always reaches the one that answers.
    if (!bus.registerService(QLatin1String(ControlServiceName))) {
        qCWarning(lcDesktop) << "The bus name" << ControlServiceName
                             << "is taken:" << bus.lastError().message()
                             << "- the remote control is offered on none";
        // Must come before the return, which deletes the object the bus library still points to.
        bus.unregisterObject(ObjectPath);
        return false;
    }
    m_object = std::move(object);
    return true;
}
