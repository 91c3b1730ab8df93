// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <QByteArray>
#include <QString>

// Splits one fuzzer input into the fields a target needs: small integers first, then texts
// separated by a 0 byte, so that the corpus files stay readable.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))
    {}

    bool empty() const { return m_position >= m_bytes.size(); }

    uint8_t byte()
    {
        if (empty())
            return 0;
        return static_cast<uint8_t>(m_bytes.at(m_position++));
    }

    // The bytes up to the next 0 byte (or the end), as UTF-8.
    QString text()
    {
        const qsizetype end = m_bytes.indexOf('\0', m_position);
        const qsizetype stop = end < 0 ? m_bytes.size() : end;
        const QByteArray field = m_bytes.mid(m_position, stop - m_position);
        m_position = stop + 1;
        return QString::fromUtf8(field);
    }

    QByteArray rest()
    {
        const QByteArray tail = m_bytes.mid(m_position);
        m_position = m_bytes.size();
        return tail;
    }

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

// A violated promise is a finding: stop with a message the fuzzer keeps next to the input.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "requirement failed: %s\n", #condition);                          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
