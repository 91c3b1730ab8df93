// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/KConfigGroupEdit.h"

namespace {
// Reads and edits entries of one group in KConfig-style text held in memory. Text is split into
// lines that remember whether they ended in a break, each line is marked as inside or outside the
// group, and edits work on that list before it is joined again. Lines that no edit touches
// therefore come back byte for byte, comments and blank lines included.
struct Line {
    QByteArray content; // without the line break
    bool hasBreak = false;
};

// "a\nb" gives "a" with a break and "b" without; a final newline adds no empty line. A carriage
// return stays in the content.
QList<Line> splitLines(const QByteArray &text)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            lines.append({text.mid(start), false});
            break;
        }
        lines.append({text.mid(start, end - start), true});
        start = end + 1;
    }
    return lines;
}

QByteArray joinLines(const QList<Line> &lines)
{
    QByteArray text;
    for (const Line &line : lines) {
        text += line.content;
        if (line.hasBreak)
            text += '\n';
    }
    return text;
}

bool isGroupHeader(const QByteArray &content)
{
    return content.trimmed().startsWith('[');
}

// The key of an entry line, or none for comments, headers and other lines.
std::optional<QByteArray> entryKey(const QByteArray &content)
{
    const QByteArray trimmed = content.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return trimmed.left(equals).trimmed();
}

// Needs a line for which entryKey found a key. The first equals sign splits it, so "a=b=c" has the
// value "b=c".
QByteArray entryValue(const QByteArray &content)
{
    return content.mid(content.indexOf('=') + 1).trimmed();
}

// For each line, whether it lies inside an occurrence of the group.
QList<bool> linesInGroup(const QList<Line> &lines, const QByteArray &group)
{
    const QByteArray header = '[' + group + ']';
    QList<bool> inside(lines.size(), false);
    bool current = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The whole header must match: "[A][B]" ends group "A" and is matched by the group name
        // "A][B".
        if (isGroupHeader(lines[i].content))
            current = lines[i].content.trimmed() == header;
        else
            inside[i] = current;
    }
    return inside;
}
} // namespace

std::optional<QByteArray> kconfigValue(const QByteArray &text, const QByteArray &group,
                                       const QByteArray &key)
{
    const QList<Line> lines = splitLines(text);
    const QList<bool> inside = linesInGroup(lines, group);
    std::optional<QByteArray> value;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // No break here: the last duplicate wins, even across repeated occurrences of the group.
        if (inside[i] && entryKey(lines[i].content) == key)
            value = entryValue(lines[i].content);
    }
    return value;
}

QByteArray kconfigEdited(const QByteArray &text, const QByteArray &group,
                         const QList<KConfigEntry> &entries)
{
    QList<Line> lines = splitLines(text);
    for (const auto &[key, value] : entries) {
        // Computed anew for each entry, since earlier insertions and removals shift the indices.
        const QList<bool> inside = linesInGroup(lines, group);
        bool found = false;
        qsizetype lastOfGroup = -1;
        // Backwards, so that removing a line leaves the indices still to be visited matching
        // `inside`. Every duplicate is changed or removed.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (!inside[i])
                continue;
            // Trailing blank lines are passed over, so a new entry lands before the gap that
            // separates the next group.
            if (lastOfGroup < 0 && !lines[i].content.trimmed().isEmpty())
                lastOfGroup = i;
            if (entryKey(lines[i].content) != key)
                continue;
            found = true;
            if (value) {
                const QByteArray &content = lines[i].content;
                const QByteArray carriageReturn = content.endsWith('\r') ? "\r" : "";
                // Everything up to the equals sign is kept: " Key = 1" set to 2 becomes " Key =2".
                lines[i].content = content.left(content.indexOf('=') + 1) + *value + carriageReturn;
            } else {
                lines.removeAt(i);
            }
        }
        // Removing an absent key changes nothing and creates no group.
        if (found || !value)
            continue;
        if (lastOfGroup < 0) {
            // Headers are not marked as inside, so an empty group is found by its header.
            const QByteArray header = '[' + group + ']';
            for (qsizetype i = lines.size() - 1; i >= 0 && lastOfGroup < 0; --i) {
                if (lines[i].content.trimmed() == header)
                    lastOfGroup = i;
            }
        }
        if (lastOfGroup < 0) {
            if (!lines.isEmpty()) {
                // "[A]\nx=1" given y=2 in group B becomes "[A]\nx=1\n\n[B]\ny=2\n".
                lines.last().hasBreak = true;
                if (!lines.last().content.trimmed().isEmpty())
                    lines.append({QByteArray(), true});
            }
            lines.append({'[' + group + ']', true});
            lastOfGroup = lines.size() - 1;
        }
        // Without this break, an entry added after an unterminated last line would run into it.
        lines[lastOfGroup].hasBreak = true;
        lines.insert(lastOfGroup + 1, {key + '=' + *value, true});
    }
    return joinLines(lines);
}
