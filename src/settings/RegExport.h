#pragma once

#include "settings/RegValue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The registry export text format ("Windows Registry Editor Version 5.00"):
//
//   [HKEY_CURRENT_USER\Software\kp36\GENERAL]
//   "SignalUse"="1"
//   "PORT"=dword:00000001
//   "LoT"=hex:00,00,00,00,00,80,4b,c0
//
// REG_SZ as quoted text (\\ and \" escaped), REG_DWORD as dword: and 8 hex digits, REG_BINARY as
// hex: bytes, every other type N as hex(N): bytes, long byte lists continued on the next line
// after a trailing backslash. The default value of a key is named "@".

struct RegNamedValue
{
    QString name;
    RegValue value;

    bool operator==(const RegNamedValue&) const = default;
};

struct RegKey
{
    QString path;
    QList<RegNamedValue> values;

    bool operator==(const RegKey&) const = default;
};

struct RegParseResult;

// The keys of a file in their order, each with its values in their order and with the spelling
// of their names as first set. Key paths and value names compare without regard to case, as in the
// registry. Lookups go through hash indexes from the case-folded names to positions, so reading or
// changing a whole file takes time in proportion to its size.
class RegDocument
{
public:
    const QList<RegKey>& keys() const { return m_keys; }
    const RegValue* find(const QString& keyPath, const QString& name) const;
    // Replaces the value in place, or appends it (and its key, at the end) when new.
    void set(const QString& keyPath, const QString& name, const RegValue& value);
    // Takes the value out of its key (the key stays, empty or not); false when there was none.
    bool remove(const QString& keyPath, const QString& name);
    // Appends an empty key unless it exists; returns it. Values change only through set(), which
    // keeps the indexes right.
    const RegKey& key(const QString& keyPath);

    // The same keys and values in the same order; the indexes follow from them.
    bool operator==(const RegDocument& other) const { return m_keys == other.m_keys; }

private:
    friend RegParseResult parseRegExport(const QByteArray& bytes);

    // Where a value is looked up: its key's position and its case-folded name.
    struct ValueSlot
    {
        qsizetype key;
        QString foldedName;

        bool operator==(const ValueSlot&) const = default;
        friend size_t qHash(const ValueSlot& slot, size_t seed = 0)
        {
            return qHashMulti(seed, slot.key, slot.foldedName);
        }
    };

    // The key's position, appending an empty key when it is new.
    qsizetype keyPosition(const QString& keyPath);
    void setAt(qsizetype keyPos, const QString& name, const RegValue& value);
    void reserveIndexes(qsizetype size);

    QList<RegKey> m_keys;
    // Positions, not pointers, so that a copied document's indexes stay right.
    QHash<QString, qsizetype> m_keyPositions;     // case-folded key path -> position in m_keys
    QHash<ValueSlot, qsizetype> m_valuePositions; // value -> position in its key's values
};

struct RegParseResult
{
    RegDocument document;
    // Lines that were neither understood nor blank, comments or the header; they are left out.
    int skippedLines = 0;
};

// Reads UTF-8 text, or UTF-16LE text that starts with its byte-order mark. Never fails: what cannot
// be understood is skipped line by line.
RegParseResult parseRegExport(const QByteArray& bytes);

// The document as UTF-8 text, header first, each key followed by its values and a blank line.
QByteArray formatRegExport(const RegDocument& document);
