// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <QLocale>
#include <vector>

class QTranslator;

// The program's catalogue in the user's language and Qt's own (for the buttons and dialogs
// Qt draws), installed into the running application for as long as this object lives.
// English is the source language: its catalogue holds only the singular forms of counted
// texts and stays beneath every other language, so a language without its own catalogue
// still reads "1 app". Construct after the application object, on its thread.
class TranslationCatalogues final {
public:
    explicit TranslationCatalogues(const QLocale &locale = QLocale());
    ~TranslationCatalogues();

    TranslationCatalogues(const TranslationCatalogues &) = delete;
    TranslationCatalogues &operator=(const TranslationCatalogues &) = delete;

private:
    void install(const QLocale &locale, const QString &name, const QString &folder);

    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
