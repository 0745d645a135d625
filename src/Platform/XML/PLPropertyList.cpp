/*
 * Turns XML property lists into QVariant trees and back. For reading, libplist parses the whole
 * text, Reader converts the nodes recursively, and the node tree is freed whether or not that
 * worked. Writing first tries DirectWriter, which appends text to a buffer; if it gives up, Writer
 * starts again from the same value and builds nodes for libplist to format. The contents alone
 * decide which writer runs, so both have to agree on layout and key order. A failure gives an
 * empty result and a PLError with the reason.
 */
#include "Platform/XML/PLPropertyList.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

// libplist does the parsing and the formatting. Where its value API is narrower than its
// text forms (dates are handed out as 32-bit seconds, integers as bits without their sign),
// values go through the text form of the single node instead.

const QString PLPropertyList::ErrorDomain = QStringLiteral("PLPropertyListErrorDomain");

namespace {

constexpr int ReadErrorCode = 1;
constexpr int WriteErrorCode = 2;

PLError makeError(int code, const QString& reason)
{
    return PLError(PLPropertyList::ErrorDomain, code, {{PLError::FailureReasonKey, reason}});
}

// Dates in their text form: "2001-01-01T00:00:00Z", always UTC.
QByteArray dateText(const QDateTime& utc)
{
    // The Z is literal text, so the caller has to pass a time that is already in UTC. Fractions of
    // a second are left out.
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
}

// Also takes libplist's own form of years below 1000, which it writes without zeros in front.
QDateTime dateFromText(const QByteArray& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)Z$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch()) return {};
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern lets through numbers that no calendar or clock has, such as 2001-02-30 or hour
    // 25; these give an invalid date, just like text of another form.
    if (!day.isValid() || !time.isValid()) return {};
    return QDateTime(day, time, QTimeZone::utc());
}

struct PlistFree {
    void operator()(char* text) const { std::free(text); }
};
using CString = std::unique_ptr<char, PlistFree>;

// The text between <tag> and </tag> in the XML of one node.
QByteArray scalarText(plist_t node, const char* tag)
{
    char* xml = nullptr;
    uint32_t length = 0;
    // Formats the node as a whole document of its own. The text is allocated by libplist, so it is
    // copied into a QByteArray and then given back through plist_to_xml_free.
    plist_to_xml(node, &xml, &length);
    if (!xml) return {};
    const QByteArray text(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    const QByteArray open = QByteArray("<") + tag + ">";
    const qsizetype start = text.indexOf(open);
    const qsizetype end = text.indexOf(QByteArray("</") + tag + ">", start);
    // Empty when the node is of another kind than the tag says. Entities are not decoded; the
    // callers ask only for integers and dates, which contain none.
    if (start < 0 || end < 0) return {};
    return text.mid(start + open.size(), end - start - open.size()).trimmed();
}

// A single node made from its text form.
plist_t nodeFromText(const char* tag, const QByteArray& text)
{
    // The text goes in unescaped, so it must hold no markup; the callers pass digits or the output
    // of dateText. The result is null when libplist does not accept the text, and otherwise
    // belongs to the caller.
    const QByteArray xml = QByteArray("<plist version=\"1.0\"><") + tag + ">" + text + "</" + tag + "></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &node);
    return node;
}

bool isContainer(plist_t node)
{
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_ARRAY || type == PLIST_DICT;
}

std::size_t childCount(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_ARRAY: return plist_array_get_size(node);
    case PLIST_DICT: return plist_dict_get_size(node);
    default: return 0;
    }
}

// The returned node still belongs to its parent. For a dictionary an iterator is made for a single
// step, then freed together with the copy of the key that the step hands out.
plist_t firstChild(plist_t node)
{
    if (childCount(node) == 0) return nullptr;
    if (plist_get_node_type(node) == PLIST_ARRAY) return plist_array_get_item(node, 0);
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(node, iterator, &key, &value);
    std::free(key);
    std::free(iterator);
    return value;
}

// Removal also frees the child. In an array the child argument is not looked at, because the
// caller took it from index 0; in a dictionary the child is asked for its key and removed by that.
void removeFirstChild(plist_t parent, plist_t child)
{
    if (plist_get_node_type(parent) == PLIST_ARRAY) {
        plist_array_remove_item(parent, 0);
        return;
    }
    char* key = nullptr;
    plist_dict_get_item_key(child, &key);
    if (key) plist_dict_remove_item(parent, key);
    std::free(key);
}

// plist_free recurses once per level; a hostile tree is taken apart from the bottom instead,
// so that no call frees more than one level.
void freeWithoutRecursion(plist_t root)
{
    // The path is the chain from the root down to the node being emptied. For [[1], 2] the inner
    // array is pushed, loses its 1, is popped and removed from the root; then the 2 goes, and the
    // empty root is freed last.
    std::vector<plist_t> path{root};
    while (!path.empty()) {
        plist_t node = path.back();
        plist_t child = firstChild(node);
        if (!child) {
            path.pop_back();
            // Only the root has no parent to remove it from. Any other emptied container is freed
            // by its removal from the parent, which is now at the end of the path.
            if (path.empty()) plist_free(node);
            else removeFirstChild(path.back(), node);
        } else if (isContainer(child) && childCount(child) > 0) {
            path.push_back(child);
        } else {
            removeFirstChild(node, child);
        }
    }
}

// ---- Reading

struct Reader {
    // Why convert returned false. The calls further up return at once without touching it, so the
    // innermost reason reaches read.
    QString failure;

    bool fail(const QString& reason)
    {
        failure = reason;
        return false;
    }

    // Converts one node and everything below it, calling itself with depth + 1 for the children.
    // The result is stored in out only on success, and the nodes stay in the ownership of the
    // tree.
    bool convert(plist_t node, int depth, QVariant& out)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            out = QVariant(value != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            // Above the signed maximum the bits alone are ambiguous: -1 and 18446744073709551615
            // both arrive as 64 set bits. Only then is the node formatted as text to look for a
            // minus sign, which spares ordinary integers that cost.
            if (bits <= static_cast<uint64_t>(std::numeric_limits<qint64>::max()) || scalarText(node, "integer").startsWith('-')) {
                out = QVariant(static_cast<qint64>(bits));
            } else {
                out = QVariant(static_cast<quint64>(bits));
            }
            return true;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            out = QVariant(value);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            out = QVariant(QString::fromUtf8(text, text ? static_cast<qsizetype>(length) : 0));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            // The bytes are copied, as read frees the tree before it returns the value. A null
            // pointer is paired with length 0.
            out = QVariant(QByteArray(bytes, bytes ? static_cast<qsizetype>(length) : 0));
            return true;
        }
        case PLIST_DATE: {
            const QDateTime date = dateFromText(scalarText(node, "date"));
            if (!date.isValid()) return fail(QStringLiteral("The property list contains an invalid date."));
            out = QVariant(date);
            return true;
        }
        case PLIST_ARRAY: {
            // Only containers are checked, counting from 0 at the root, so a scalar may sit one
            // level below the last allowed container. With a limit of 2, [[1]] would pass and
            // [[[1]]] would fail. The check also bounds the recursion of this method.
            if (depth >= PLPropertyList::MaxDepth) return fail(QStringLiteral("The property list is nested too deeply."));
            QVariantList list;
            list.reserve(static_cast<qsizetype>(plist_array_get_size(node)));
            plist_array_iter iterator = nullptr;
            plist_array_new_iter(node, &iterator);
            // Frees the iterator on every way out, including the early return when an item fails.
            const std::unique_ptr<void, decltype(&std::free)> owned(iterator, &std::free);
            for (plist_t item = nullptr;;) {
                // The end of the array shows only as an item that is still null after the call, so
                // it is cleared before each one.
                item = nullptr;
                plist_array_next_item(node, iterator, &item);
                if (!item) break;
                QVariant value;
                if (!convert(item, depth + 1, value)) return false;
                list.append(std::move(value));
            }
            out = QVariant(std::move(list));
            return true;
        }
        case PLIST_DICT: {
            if (depth >= PLPropertyList::MaxDepth) return fail(QStringLiteral("The property list is nested too deeply."));
            QVariantMap map;
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            const std::unique_ptr<void, decltype(&std::free)> owned(iterator, &std::free);
            for (;;) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iterator, &rawKey, &item);
                // The key is an allocated copy; owning it here frees it in each round, also when
                // the loop stops or the value fails.
                const CString key(rawKey);
                if (!item) break;
                QVariant value;
                if (!convert(item, depth + 1, value)) return false;
                // The map sorts by key, so the order of the entries in the file is not kept.
                map.insert(QString::fromUtf8(key ? key.get() : ""), std::move(value));
            }
            out = QVariant(std::move(map));
            return true;
        }
        default:
            return fail(QStringLiteral("The property list contains an unsupported value."));
        }
    }
};

// ---- Writing

struct Writer {
    QString failure;

    plist_t fail(const QString& reason)
    {
        failure = reason;
        return nullptr;
    }

    static bool hasNul(const QString& text) { return text.contains(QChar(u'\0')); }

    plist_t integer(qint64 value) { return plist_new_uint(static_cast<uint64_t>(value)); }

    plist_t unsignedInteger(quint64 value)
    {
        // Up to 9223372036854775807 the signed and unsigned forms have the same bits and meaning.
        // From 9223372036854775808 on the top bit is set, which a signed reading takes for a
        // minus.
        if (value <= static_cast<quint64>(std::numeric_limits<qint64>::max())) return integer(static_cast<qint64>(value));
        // Made from text, so that the node is written without a sign.
        plist_t node = nodeFromText("integer", QByteArray::number(value));
        return node ? node : fail(QStringLiteral("The integer cannot be written."));
    }

    plist_t date(const QDateTime& value)
    {
        if (!value.isValid()) return fail(QStringLiteral("The date is invalid."));
        // The year is checked after the conversion, since that can move it: 01:00 on 1 January
        // 10000 at two hours ahead of UTC is still 23:00 in the year 9999 and passes.
        const QDateTime utc = value.toUTC();
        const int year = utc.date().year();
        if (year < 1 || year > 9999) return fail(QStringLiteral("The date lies outside the years 1 to 9999."));
        // The text holds whole seconds. A date with milliseconds comes back without them, fails
        // the comparison below and is refused rather than cut short.
        const QByteArray text = dateText(utc);
        plist_t node = nodeFromText("date", text);
        // Only a date that comes back unchanged is written.
        if (node && dateFromText(scalarText(node, "date")) == utc) return node;
        if (node) plist_free(node);
        return fail(QStringLiteral("The date cannot be written."));
    }

    plist_t string(const QString& text)
    {
        // plist_new_string takes a C string, which ends at the first NUL, so the rest of the text
        // would be lost without an error.
        if (hasNul(text)) return fail(QStringLiteral("A string contains a NUL character."));
        return plist_new_string(text.toUtf8().constData());
    }

    // The new array owns the children appended so far, so freeing it on failure releases them too.
    // Null is then returned without a call to fail, which would replace the reason set by the
    // failing child.
    plist_t array(const QVariantList& list, int depth)
    {
        if (depth >= PLPropertyList::MaxDepth) return fail(QStringLiteral("The value is nested too deeply."));
        plist_t node = plist_new_array();
        for (const QVariant& item : list) {
            plist_t child = convert(item, depth + 1);
            if (!child) {
                plist_free(node);
                return nullptr;
            }
            plist_array_append_item(node, child);
        }
        return node;
    }

    // Serves both QVariantMap and QVariantHash. Ownership and failures work as in array: the
    // half-built node is freed and the reason of the failing child is kept.
    template <typename Map>
    plist_t dictionary(const Map& map, int depth)
    {
        if (depth >= PLPropertyList::MaxDepth) return fail(QStringLiteral("The value is nested too deeply."));
        QStringList keys = map.keys();
        keys.sort(); // a hash has no order of its own
        plist_t node = plist_new_dict();
        for (const QString& key : keys) {
            if (hasNul(key)) {
                plist_free(node);
                return fail(QStringLiteral("A key contains a NUL character."));
            }
            plist_t child = convert(map.value(key), depth + 1);
            if (!child) {
                plist_free(node);
                return nullptr;
            }
            plist_dict_set_item(node, key.toUtf8().constData(), child);
        }
        return node;
    }

    // Gives a new node that the caller owns, or null with failure set. Types are matched by their
    // exact id, so a QDate ends in the default case although QVariant could turn it into a string.
    plist_t convert(const QVariant& value, int depth)
    {
        switch (value.typeId()) {
        case QMetaType::Bool: return plist_new_bool(value.toBool() ? 1 : 0);
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong: return integer(value.toLongLong());
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong: return unsignedInteger(value.toULongLong());
        case QMetaType::Float:
        case QMetaType::Double: return plist_new_real(value.toDouble());
        case QMetaType::QString: return string(value.toString());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
        }
        case QMetaType::QDateTime: return date(value.toDateTime());
        case QMetaType::QStringList:
        case QMetaType::QVariantList: return array(value.toList(), depth);
        case QMetaType::QVariantMap: return dictionary(value.toMap(), depth);
        case QMetaType::QVariantHash: return dictionary(value.toHash(), depth);
        default:
            // A QVariant without a value has no type name and is reported as "invalid".
            return fail(QStringLiteral("A value of type %1 cannot be written to a property list.")
                            .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid")));
        }
    }
};

// Formats the common values (dictionaries, arrays, strings, integers, booleans) straight into
// text, byte for byte as libplist formats them, without building its node tree: writing large
// lists is several times faster. Anything else (reals, dates, data, unsigned integers above
// the signed range, NUL characters, too deep nesting) makes it give up, and the whole value
// goes through libplist, which formats those and reports the errors.
struct DirectWriter {
    // Grows while the values are visited. After a false return it may end in the middle of a value
    // and has to be thrown away.
    QByteArray out;

    void indent(int depth) { out.append(depth, '\t'); }

    // Escapes three characters and copies the stretches between them in one go. Testing single
    // bytes works because the bytes of a multi-byte UTF-8 character are all 0x80 or above. For
    // "a&b" the "a" and the entity are appended at i = 1, start becomes 2, and the append after
    // the loop adds the "b".
    void text(const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        qsizetype start = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char* entity = nullptr;
            switch (utf8[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            default:
                continue;
            }
            out.append(utf8.constData() + start, i - start);
            out.append(entity);
            start = i + 1;
        }
        out.append(utf8.constData() + start, utf8.size() - start);
    }

    bool scalar(int depth, const char* tag, const QByteArray& body)
    {
        indent(depth);
        out.append('<').append(tag).append('>').append(body).append("</").append(tag).append(">\n");
        return true;
    }

    bool list(const QVariantList& items, int depth)
    {
        // False is not an error here: write then turns to Writer, whose own depth check supplies
        // the reason.
        if (depth >= PLPropertyList::MaxDepth) return false;
        indent(depth);
        if (items.isEmpty()) {
            out.append("<array/>\n");
            return true;
        }
        out.append("<array>\n");
        for (const QVariant& item : items)
            if (!convert(item, depth + 1)) return false;
        indent(depth);
        out.append("</array>\n");
        return true;
    }

    template <typename Map> bool dictionary(const Map& map, int depth)
    {
        if (depth >= PLPropertyList::MaxDepth) return false;
        indent(depth);
        if (map.isEmpty()) {
            out.append("<dict/>\n");
            return true;
        }
        out.append("<dict>\n");
        const auto entry = [&](const QString& key, const QVariant& value) {
            if (key.contains(QChar(u'\0'))) return false;
            // Key and value stand on lines of their own, both one tab deeper than the dictionary.
            indent(depth + 1);
            out.append("<key>");
            text(key);
            out.append("</key>\n");
            return convert(value, depth + 1);
        };
        if constexpr (std::is_same_v<Map, QVariantMap>) {
            // Already in the order of the keys.
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                if (!entry(it.key(), it.value())) return false;
        } else {
            // Writer sorts its keys the same way, so a hash comes out in the same order on either
            // path.
            QStringList keys = map.keys();
            keys.sort();
            for (const QString& key : keys)
                if (!entry(key, map.value(key))) return false;
        }
        indent(depth);
        out.append("</dict>\n");
        return true;
    }

    // Appends one value with its indentation and line end, or returns false to give up. A type
    // handled here must look as libplist would write it, or the same value would change its form
    // with whatever else is in the tree.
    bool convert(const QVariant& value, int depth)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            indent(depth);
            out.append(value.toBool() ? "<true/>\n" : "<false/>\n");
            return true;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return scalar(depth, "integer", QByteArray::number(value.toLongLong()));
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const quint64 number = value.toULongLong();
            if (number > static_cast<quint64>(std::numeric_limits<qint64>::max())) return false;
            return scalar(depth, "integer", QByteArray::number(number));
        }
        case QMetaType::QString: {
            const QString string = value.toString();
            if (string.contains(QChar(u'\0'))) return false;
            indent(depth);
            out.append("<string>");
            text(string);
            out.append("</string>\n");
            return true;
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
            return list(value.toList(), depth);
        case QMetaType::QVariantMap:
            // Reads the stored map in place instead of taking a copy through toMap. The cast holds
            // only because typeId has matched exactly this type.
            return dictionary(*static_cast<const QVariantMap*>(value.constData()), depth);
        case QMetaType::QVariantHash:
            return dictionary(*static_cast<const QVariantHash*>(value.constData()), depth);
        default:
            return false;
        }
    }
};

} // namespace

QVariant PLPropertyList::read(const QByteArray& data, PLError* error)
{
    // The size is tested first, before the search for NUL bytes goes through the data and before
    // the parser builds a tree from it.
    if (data.size() > MaxDataSize) {
        PLSetError(error, makeError(ReadErrorCode, QStringLiteral("The property list is too large.")));
        return {};
    }
    // Comes before the NUL test, because binary lists usually contain NUL bytes and would
    // otherwise be refused with a less fitting reason.
    if (data.startsWith("bplist")) {
        PLSetError(error, makeError(ReadErrorCode, QStringLiteral("Binary property lists are not supported.")));
        return {};
    }
    // The parser takes NUL bytes inside strings and cuts keys short at them; the writer
    // refuses both, and no well-formed XML holds one, so such input is refused whole.
    if (data.contains('\0')) {
        PLSetError(error, makeError(ReadErrorCode, QStringLiteral("The property list contains a NUL character.")));
        return {};
    }
    plist_t root = nullptr;
    // Empty data skips the parser and leaves root null, so it ends in the same error as malformed
    // text.
    if (!data.isEmpty()) plist_from_xml(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root) {
        PLSetError(error, makeError(ReadErrorCode, QStringLiteral("The data is not a valid XML property list.")));
        return {};
    }
    Reader reader;
    QVariant value;
    if (!reader.convert(root, 0, value)) {
        // The rest of the tree was not visited and may be arbitrarily deep.
        freeWithoutRecursion(root);
        PLSetError(error, makeError(ReadErrorCode, reader.failure));
        return {};
    }
    // Each container has been visited and has passed the depth check, so the recursion of
    // plist_free is bounded by MaxDepth here.
    plist_free(root);
    return value;
}

QByteArray PLPropertyList::write(const QVariant& value, PLError* error)
{
    DirectWriter direct;
    // The header has no document type, which matches what the other path leaves after its removal
    // below.
    direct.out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n");
    if (direct.convert(value, 0)) return direct.out.append("</plist>\n");

    // Starts again from the value itself; the partial text in direct is not used.
    Writer writer;
    plist_t root = writer.convert(value, 0);
    if (!root) {
        PLSetError(error, makeError(WriteErrorCode, writer.failure));
        return {};
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // The formatted text is a separate allocation, so the nodes can go before it is looked at, and
    // the error path has nothing left to free.
    plist_free(root);
    if (!xml) {
        PLSetError(error, makeError(WriteErrorCode, QStringLiteral("The property list could not be formatted.")));
        return {};
    }
    QByteArray result(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    // The document type declaration names an external DTD that no reader here loads; parts are
    // written without it so that they stay self-contained.
    const qsizetype doctype = result.indexOf("<!DOCTYPE");
    // Strings and keys have their opening angle brackets escaped, so the search can find only the
    // declaration itself.
    if (doctype >= 0) {
        qsizetype end = result.indexOf('>', doctype);
        if (end >= 0) {
            ++end;
            // Takes the line break along, so that no empty line is left between the XML
            // declaration and the plist element.
            if (end < result.size() && result.at(end) == '\n') ++end;
            result.remove(doctype, end - doctype);
        }
    }
    return result;
}
