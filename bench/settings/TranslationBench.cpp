// SPDX-License-Identifier: GPL-3.0-or-later
// What one translated text costs: a file-existence test and two hash lookups.
#include "foundation/Translation.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

static void BM_TranslateHit(benchmark::State &state)
{
    QTemporaryDir dir;
    setLanguageFilePath(dir.filePath(QStringLiteral("zh_CN.txt")));
    QFile file(languageFilePath());
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("[Lang]\nExit=退出\nAbout=关于\n").toUtf8());
    file.close();
    loadLanguageFile();
    const QString key = QStringLiteral("Exit");
    for (auto _ : state)
        benchmark::DoNotOptimize(translate(key));
    unloadLanguageFile();
}
BENCHMARK(BM_TranslateHit);

BENCHMARK_MAIN();
