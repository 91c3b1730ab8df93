// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/VersionComparison.h"

#include <QList>

namespace {

enum class PartKind { number, text, separator };

struct Part {
    PartKind kind;
    QString text;
};

PartKind kindOf(QChar c)
{
    if (c.isDigit())
        return PartKind::number;
    if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_') ||
        c == QLatin1Char('+') || c.isSpace())
        return PartKind::separator;
    return PartKind::text;
}

// Runs of digits, of other characters and single separators.
QList<Part> partsOf(const QString &version)
{
    QList<Part> parts;
    for (const QChar c : version) {
        const PartKind kind = kindOf(c);
        if (!parts.isEmpty() && parts.last().kind == kind && kind != PartKind::separator)
            parts.last().text.append(c);
        else
            parts.append({kind, QString(c)});
    }
    return parts;
}

int compareNumbers(const QString &a, const QString &b)
{
    // Leading zeros say nothing; longer digit runs are larger numbers of any size.
    QString x = a, y = b;
    while (x.size() > 1 && x.front() == QLatin1Char('0'))
        x.remove(0, 1);
    while (y.size() > 1 && y.front() == QLatin1Char('0'))
        y.remove(0, 1);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QList<Part> left = partsOf(a);
    const QList<Part> right = partsOf(b);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const Part &x = left[i];
        const Part &y = right[i];
        if (x.kind == y.kind) {
            if (x.kind == PartKind::separator)
                continue;
            const int order = x.kind == PartKind::number ? compareNumbers(x.text, y.text)
                                                         : x.text.compare(y.text);
            if (order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        // A number outranks text ("1.0.1" after "1.0b1"); text outranks a separator's
        // absence of either, so the kinds decide: number > separator > text.
        const auto rank = [](PartKind kind) {
            return kind == PartKind::number ? 2 : kind == PartKind::separator ? 1 : 0;
        };
        return rank(x.kind) < rank(y.kind) ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    // The longer one continues: with a number it is a later release ("1.0.1" after "1.0"),
    // with text a pre-release ("1.0b1" before "1.0").
    const bool leftLonger = left.size() > right.size();
    const QList<Part> &longer = leftLonger ? left : right;
    qsizetype next = common;
    while (next < longer.size() && longer[next].kind == PartKind::separator)
        ++next;
    if (next == longer.size())
        return 0;
    const bool later = longer[next].kind == PartKind::number;
    return (later == leftLonger) ? 1 : -1;
}
