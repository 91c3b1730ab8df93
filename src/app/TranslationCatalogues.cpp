// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TranslationCatalogues.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Built into the program, so a build tree translates as the installed program does.
const QString ownFolder = QStringLiteral(":/i18n");
const QString ownName = QStringLiteral("hushtone");
} // namespace

TranslationCatalogues::TranslationCatalogues(const QLocale &locale)
{
    install(QLocale(QLocale::English), ownName, ownFolder);
    if (locale.language() != QLocale::English)
        install(locale, ownName, ownFolder);
    install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

TranslationCatalogues::~TranslationCatalogues()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

void TranslationCatalogues::install(const QLocale &locale, const QString &name,
                                    const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    // A missing catalogue is no fault: the English source texts stand in.
    if (translator->load(locale, name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator.get()))
        m_translators.push_back(std::move(translator));
}
