#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>

// A node's id in little room: an id of the program's own form (32 upper-case hexadecimal
// digits) is kept as two 64-bit words, any other (from a file written elsewhere) as its text
// on the heap. A map's nodes thus keep no string each; the text is made when asked for.
//
// Either way an id equals only an id of the same text ("a" and "A" differ). The empty id
// (no id) is the two words zero without text, so the all-zero id is kept as text.
class IXNodeId {
public:
    IXNodeId() = default;
    // The id of that text; the empty text gives the empty id.
    explicit IXNodeId(const QString& text);
    IXNodeId(const IXNodeId& other);
    IXNodeId(IXNodeId&& other) noexcept;
    IXNodeId& operator=(const IXNodeId& other);
    IXNodeId& operator=(IXNodeId&& other) noexcept;
    ~IXNodeId() { delete m_text; }

    // The id of a UTF-8 text of the program's form (as files hold ids), read without making a
    // string; none for any other text, whose id IXNodeId(QString) makes.
    static std::optional<IXNodeId> fromCompactUtf8(QByteArrayView text);
    // A fresh random id of the program's own form.
    static IXNodeId generated();

    bool isEmpty() const { return !m_text && !m_high && !m_low; }
    // The id's text; empty for the empty id.
    QString text() const;
    // Whether the text is this id's (never for the empty id or text).
    bool hasText(const QString& text) const;

    // The two words of an id of the program's form; none for other ids and the empty id.
    struct Words {
        quint64 high = 0;
        quint64 low = 0;
        bool operator==(const Words&) const = default;
        friend size_t qHash(const Words& words, size_t seed) noexcept { return qHashBits(&words, sizeof words, seed); }
    };
    std::optional<Words> words() const
    {
        return m_text || isEmpty() ? std::nullopt : std::optional<Words>(Words{m_high, m_low});
    }
    // The text of an id that is not of the program's form; null for the others.
    const QString* otherText() const { return m_text; }

    bool operator==(const IXNodeId& other) const;
    friend size_t qHash(const IXNodeId& id, size_t seed) noexcept;

private:
    // The words of a text of the program's form, false for any other text.
    template <typename Char>
    static bool compact(const Char* text, qsizetype size, quint64* high, quint64* low);

    quint64 m_high = 0;
    quint64 m_low = 0;
    QString* m_text = nullptr;  // owned; set only for ids not of the program's form
};
