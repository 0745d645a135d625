#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <utility>

// The container of a Windows project file: a zero word, the signature "ZKRepository1.0", a
// compression flag, the payload's inflated length at offset 53 and from offset 57 the payload
// (zlib data with the flag set, stored bytes without), a run of named sections. The object
// stream is the section "IdeafluxData".
class IXWINRepository {
public:
    static constexpr qint64 HeaderSize = 57;
    static constexpr char Signature[] = "ZKRepository1.0";

    // Whether the bytes begin as a container does: a zero word followed by the signature, or
    // by as much of it as they hold. Such bytes are never read as a bare object stream.
    static bool hasContainerHeader(QByteArrayView bytes);

    // Reads the header and the payload. False, with the reason, for a short or foreign header,
    // a payload that does not inflate to exactly its declared length (or declares more than
    // UTZlibData allows, which is refused before inflating). A stored payload is the bytes
    // after the header.
    bool load(QByteArrayView bytes, QString* failure = nullptr);
    // 4 when no file is at the path, 1 when it cannot be read (or is not a container), else 0.
    int loadFromFile(const QString& path);

    // The payload.
    const QByteArray& data() const { return m_data; }
    // The data of the first section of exactly that name; nothing when no section has it or a
    // section's lengths run past the payload before it is found.
    std::optional<QByteArray> loadSectionForName(QByteArrayView name) const;
    // The same, taking the payload's bytes rather than copying them (the payload is empty
    // afterwards, whatever is found).
    std::optional<QByteArray> takeSectionForName(QByteArrayView name);

    bool isCompressed() const { return m_compress; }
    void setCompression(bool compress) { m_compress = compress; }
    bool isEncrypted() const { return !m_password.isEmpty(); }
    void setPassword(const QString& password) { m_password = password; }

private:
    QString m_password;
    bool m_compress = false;
    QByteArray m_data;

    // Where the first section of the name lies in the payload.
    std::optional<std::pair<qint64, qint64>> findSection(QByteArrayView name) const;
};
