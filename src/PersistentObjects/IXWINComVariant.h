#pragma once

#include <QString>
#include <QVariant>

// A COM VARIANT as the Windows edition stores style values: a VARENUM type code with a number
// or a text. A new variant is EMPTY (0) without a value. The typed getters are for a variant of
// exactly their type (asserted); convertToType changes the type where the value allows it.
class IXWINComVariant {
public:
    enum Type { Empty = 0, I2 = 2, I4 = 3, R4 = 4, R8 = 5, BStr = 8, Bool = 11, UI2 = 18, UI4 = 19 };

    int type() const { return m_type; }
    const QVariant& value() const { return m_value; }

    void setShortValue(qint16 value) { set(I2, value); }
    void setIntValue(qint32 value) { set(I4, value); }
    void setFloatValue(float value) { set(R4, value); }
    void setDoubleValue(double value) { set(R8, value); }
    void setStringValue(const QString& value) { set(BStr, value); }
    void setBoolValue(bool value) { set(Bool, value); }
    void setUnsignedShortValue(quint16 value) { set(UI2, value); }
    void setUnsignedIntValue(quint32 value) { set(UI4, value); }

    qint16 shortValue() const;
    quint16 unsignedShortValue() const;
    qint32 intValue() const;
    quint32 unsignedIntValue() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;
    // The text of a BSTR variant; a null string for any other type.
    QString stringValue() const { return m_type == BStr ? m_value.toString() : QString(); }

    // True, with the new type, when the value converts: between number types only the type
    // changes (the number is cut to the new type's range when read); to EMPTY the value goes;
    // a number becomes its text; a text is scanned as an integer (its leading digits) or a
    // double, or read as a boolean ("1", "yes", "true" / "0", "no", "false", any case; other
    // text stays). False, changing nothing, for a failed scan and other types.
    bool convertToType(int type);

    // "[type:I4; value:3]".
    QString description() const;
    // The VARENUM name without its prefix ("EMPTY", "I4", "BSTR" ...).
    static QString descriptionForType(int type);

private:
    template <typename T> void set(Type type, const T& value)
    {
        m_type = type;
        m_value = QVariant::fromValue(value);
    }
    static bool isNumberType(int type);

    int m_type = Empty;
    QVariant m_value;
};
