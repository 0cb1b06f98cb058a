// SPDX-License-Identifier: GPL-3.0-or-later
// A language file as the program loads it from the Lang folder, then asked
// for every text the program shows and for every key the file itself holds.
#include "FuzzSupport.h"

#include "core/update/UpdateCheck.h"
#include "foundation/IniDocument.h"
#include "foundation/Settings.h"
#include "foundation/Translation.h"

#include <QTemporaryDir>

namespace {

QString LanguagePath;
QStringList ProgramTexts;

// The shipped translation names every text the program looks up.
QStringList shippedKeys()
{
    QFile file(QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    QStringList keys;
    const IniDocument shipped = IniDocument::parse(file.readAll());
    for (const IniSection &section : shipped.sections())
        for (const QString &line : section.lines)
            keys << IniDocument::keyOf(line);
    FUZZ_CHECK(keys.size() > 50);
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startFuzzApplication<QCoreApplication>((*argv)[0]);
    static QTemporaryDir folder;
    LanguagePath = folder.path() + QStringLiteral("/Fuzzed.txt");
    ProgramTexts = shippedKeys();
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Fuzzed"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    writeFuzzFile(LanguagePath, bytes);
    loadLanguageFile(LanguagePath);
    FUZZ_CHECK(languageDisplayName() == translate(QStringLiteral("LangName")));
    (void)isChineseUi();

    const QString argument = QStringLiteral("Neon");
    for (const QString &text : std::as_const(ProgramTexts)) {
        const QString translated = translate(text);
        if (text.contains(QLatin1String("%s"))) {
            (void)formatPercentS(translated, argument);
            QString sentence;
            (void)formatOneText(translated, argument, &sentence);
        }
    }
    const IniDocument document = IniDocument::parse(bytes);
    for (const IniSection &section : document.sections())
        for (const QString &line : section.lines)
            (void)translate(IniDocument::keyOf(line), section.name);

    unloadLanguageFile();
    return 0;
}
