// SPDX-License-Identifier: GPL-3.0-or-later
// The update server's version file and what the program decides from it.
// Input, line by line: flags ("a" for the automatic check, then the digit of
// the message box answer), the running version, the update host from the
// settings, then the reply body as the getter hands it over.
#include "FuzzSupport.h"

#include "core/update/HttpGetter.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionNumber.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "ui/widgets/MessageBoxes.h"

#include <QUrl>

namespace {

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QByteArray takeLine(QByteArray &rest)
{
    const qsizetype end = rest.indexOf('\n');
    const QByteArray line = end < 0 ? rest : rest.left(end);
    rest = end < 0 ? QByteArray() : rest.mid(end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startFuzzApplication<QCoreApplication>((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray rest = fuzzBytes(data, size);
    const QByteArray flags = takeLine(rest);
    const QString local = QString::fromUtf8(takeLine(rest));
    const QString host = QString::fromUtf8(takeLine(rest));
    if (rest.size() > HttpGetter::MaxReplyBytes)
        return -1; // the getter never hands over more
    const QString body = QString::fromUtf8(rest);
    const int kind = flags.startsWith('a') ? ckAutomatic : ckManual;
    const int answer = flags.size() > 1 ? flags[1] - '0' : mrOk;

    const QString padded = fourPartVersion(body);
    FUZZ_CHECK(padded.split(QLatin1Char('.')).size() == 4);
    (void)versionNumber(body);

    // No store file: the host lives in memory only.
    Settings::instance().set(Setting::UpdateServerHost, host);
    int boxes = 0;
    int opened = 0;
    UpdateCheck checker{Settings::instance()};
    checker.setHooks({
        [&](const QString &, int boxKind) {
            FUZZ_CHECK(boxKind == mbInformation || boxKind == mbConfirm);
            ++boxes;
            return answer;
        },
        [&](const QUrl &url) {
            FUZZ_CHECK(isWebAddress(url));
            ++opened;
        },
        [] {},
        [] {},
        [&] { return local; },
    });
    checker.handleVersionFile(kind, body);
    FUZZ_CHECK(boxes <= 1 && opened <= 1);
    closeSettingsFile();
    return 0;
}
