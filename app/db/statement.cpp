/*
 * Wraps Firebird's DSQL client calls for prepared statements with named parameters and typed
 * values. parseNamedParameters turns ":name" placeholders into "?" and records their names.
 * PreparedStatement prepares that text, sizes the input and output XSQLDA descriptors and
 * describes the result columns. Statement gets a PreparedStatement from the connection, collects
 * values bound by name or position, fills the input descriptor through bindValue when executed,
 * and turns fetched columns either into Values (readValue) or directly into row packets
 * (appendPacket). A cursor opened by execute is read with next or nextPacket, and it is closed by
 * close, by fetching past the end, or by the destructor, which returns the prepared statement to
 * the connection.
 */
#include "db/statement.h"

#include "db/dates.h"
#include "db/dberror.h"
#include "db/prepared.h"
#include "db/transaction.h"

#include <QRegularExpression>

#include <cstring>

namespace db {

// ---------------------------------------------------------------------------------------------
// Named parameters

ParsedSql parseNamedParameters(const QString &sql) {
    // Copies the SQL, replacing each :name outside quotes and comments with "?" and appending the
    // upper-cased name to result.names. A name used twice is listed twice, once per placeholder.
    // Example: "where a = :x or b = :X" gives "where a = ? or b = ?" with names X, X.
    ParsedSql result;
    result.text.reserve(sql.size());
    const int n = int(sql.size());
    // In EXECUTE BLOCK only the parameter list takes placeholders; after its AS the ":name"
    // words are the block's own variables.
    static const QRegularExpression block(QStringLiteral("^\\s*execute\\s+block\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const bool isBlock = block.match(sql).hasMatch();
    // Tracks parenthesis depth so only a top-level AS ends the block's parameter list; an AS
    // inside a CAST in that list does not.
    int depth = 0;
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // Matches "as" only as a whole word: the character before must not be a letter or digit,
        // and the one after must not be a letter, digit or underscore. So "alias" and "has" are
        // not matched.
        if (isBlock && depth == 0 && (c == QLatin1Char('a') || c == QLatin1Char('A')) &&
            sql.mid(i, 2).compare(QLatin1String("as"), Qt::CaseInsensitive) == 0 &&
            (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
            (i + 2 >= n || !(sql[i + 2].isLetterOrNumber() || sql[i + 2] == QLatin1Char('_')))) {
            // Everything from AS onward is copied unchanged, so the block body's :variables reach
            // the server as written.
            result.text += sql.mid(i);
            break;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote, as in 'it''s', is skipped over and the run continues.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            result.text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            // Comments are copied verbatim, so the server sees the text as written apart from the
            // placeholders.
            result.text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result.text += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            // A name needs a letter or underscore right after the colon, so ":1" is left as it is.
            // The name may go on with letters, digits, "_" or "$".
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') ||
                             sql[j] == QLatin1Char('$')))
                ++j;
            result.names << sql.mid(i + 1, j - i - 1).toUpper();
            result.text += QLatin1Char('?');
            i = j;
        } else {
            result.text += c;
            ++i;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Descriptors and conversions

namespace {

// calloc zero-fills the descriptor. At least one slot is allocated so XSQLDA_LENGTH is always
// valid. The server fills in sqld, and release frees the descriptor with free.
XSQLDA *allocSqlda(int n) {
    n = std::max(n, 1);
    auto *da = static_cast<XSQLDA *>(calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

// Firebird dates count days from 1858-11-17 (modified Julian day).
constexpr qint64 mjdOffset = 2400001;

// Used to turn a declared byte length into characters. Example: a UTF8 CHAR(10) has sqllen 40,
// which gives 10 characters.
int bytesPerChar(int charset) {
    switch (charset) {
    case 4: // UTF8
    case 3: // UNICODE_FSS
        return charset == 4 ? 4 : 3;
    default:
        return 1;
    }
}

// The low bit of sqltype is the nullable flag, so it is masked off. Subtype 1 means the OCTETS
// charset for CHAR/VARCHAR but a text blob for BLOB, which is why the two cases map in opposite
// directions.
Value::Type valueType(const XSQLVAR &var) {
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return var.sqlscale < 0 ? Value::Type::Decimal : Value::Type::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Value::Type::Double;
    case SQL_TEXT:
    case SQL_VARYING:
        return var.sqlsubtype == 1 ? Value::Type::Bytes : Value::Type::Text; // 1 = OCTETS
    case SQL_TYPE_DATE:
        return Value::Type::Date;
    case SQL_TYPE_TIME:
        return Value::Type::Time;
    case SQL_TIMESTAMP:
        return Value::Type::Timestamp;
    case SQL_BLOB:
        return var.sqlsubtype == 1 ? Value::Type::Text : Value::Type::Bytes;
    case SQL_BOOLEAN:
        return Value::Type::Integer;
    default:
        return Value::Type::Text;
    }
}

// Reads segments of up to 32768 bytes. isc_segment means the buffer held only part of a segment,
// and that part is appended like a full one. isc_segstr_eof ends the loop. On an error the blob is
// closed with a separate status array, so the original error is the one reported.
QByteArray readBlob(Transaction &tr, ISC_QUAD id) {
    Connection &cn = tr.connection();
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    cn.countCall();
    if (isc_open_blob2(status, cn.handle(), tr.handle(), &blob, &id, 0, nullptr))
        throw DbError::fromStatus(status);
    QByteArray data;
    char segment[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
        if (rc == 0 || rc == isc_segment) {
            data.append(segment, got);
            continue;
        }
        if (rc == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored;
        isc_close_blob(ignored, &blob);
        throw DbError::fromStatus(status);
    }
    isc_close_blob(status, &blob);
    return data;
}

// Writes pieces of at most 32000 bytes: 70000 bytes go as 32000, 32000 and 6000. Empty data
// creates an empty blob. On a failed write the blob is cancelled. The returned id is what the
// parameter carries.
ISC_QUAD writeBlob(Transaction &tr, const QByteArray &data) {
    Connection &cn = tr.connection();
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    cn.countCall();
    if (isc_create_blob2(status, cn.handle(), tr.handle(), &blob, &id, 0, nullptr))
        throw DbError::fromStatus(status);
    for (qsizetype offset = 0; offset < data.size(); offset += 32000) {
        const auto len =
            static_cast<unsigned short>(std::min<qsizetype>(32000, data.size() - offset));
        if (isc_put_segment(status, &blob, len, data.constData() + offset)) {
            ISC_STATUS_ARRAY ignored;
            isc_cancel_blob(ignored, &blob);
            throw DbError::fromStatus(status);
        }
    }
    if (isc_close_blob(status, &blob))
        throw DbError::fromStatus(status);
    return id;
}

// 10 to the power n for n >= 1; 1 for n <= 0.
int64_t pow10(int n) {
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Declared ahead because appendPacket falls back to readValue for the types it does not encode
// itself.
Value readValue(Transaction &tr, const XSQLVAR &var);

// A scaled number as Currency; one that does not fit is an error, never a wrapped amount.
Currency amountOf(const XSQLVAR &var, int64_t raw) {
    try {
        return Currency::fromScaled(raw, var.sqlscale);
    } catch (const std::overflow_error &) {
        throw DbError(QStringLiteral("El valor de %1 leído de la base de datos no cabe en un "
                                     "importe: %2")
                          .arg(QString::fromUtf8(var.aliasname, var.aliasname_length),
                               QString::fromUtf8(Currency::OverflowMessage)));
    }
}

// Reads the integer at its column width. The default case covers SQL_INT64; callers pass only the
// three integer types.
int64_t integerOf(const XSQLVAR &var) {
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        int16_t v;
        memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    case SQL_LONG: {
        int32_t v;
        memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    default: {
        int64_t v;
        memcpy(&v, var.sqldata, sizeof v);
        return v;
    }
    }
}

// Encodes a fetched value straight from the descriptor, as readValue would decode it.
void appendPacket(Transaction &tr, const XSQLVAR &var, packet::Buffer &out) {
    // Bit 1 of sqltype marks a nullable column, and a negative indicator means NULL.
    if ((var.sqltype & 1) && *var.sqlind < 0) {
        out.push_back(packet::Null);
        return;
    }
    const char *d = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const int64_t raw = integerOf(var);
        if (var.sqlscale >= 0) {
            out.push_back(packet::Integer);
            // A non-negative scale multiplies the stored integer: scale 2 with raw 5 gives 500.
            packet::putSigned(out, raw * pow10(var.sqlscale));
        } else {
            // The tag carries the decimals, capped at 4. NUMERIC(18,6) has scale -6 and gets tag
            // 16+4; the payload is the Currency raw value from amountOf.
            out.push_back(uint8_t(packet::Decimal + std::min(-var.sqlscale, 4)));
            packet::putSigned(out, amountOf(var, raw).raw());
        }
        return;
    }
    case SQL_VARYING: {
        uint16_t len;
        memcpy(&len, d, sizeof len);
        // A VARYING value holds a 2-byte length followed by that many bytes.
        out.push_back((var.sqlsubtype & 0xFF) == 1 ? packet::Bytes : packet::Text);
        packet::putBytes(out, d + 2, len);
        return;
    }
    case SQL_TEXT: {
        const int charset = var.sqlsubtype & 0xFF;
        if (charset == 1) {
            out.push_back(packet::Bytes);
            packet::putBytes(out, d, size_t(var.sqllen));
            return;
        }
        // CHAR pads with spaces to its byte length; keep its declared number of characters.
        const QString text =
            QString::fromUtf8(d, var.sqllen).left(var.sqllen / bytesPerChar(charset));
        out.push_back(packet::Text);
        const QByteArray utf8 = text.toUtf8();
        packet::putBytes(out, utf8.constData(), size_t(utf8.size()));
        return;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        memcpy(&v, d, sizeof v);
        out.push_back(packet::Date);
        // The payload is the Julian day number, the same one readValue passes to
        // QDate::fromJulianDay.
        packet::putSigned(out, qint64(v) + mjdOffset);
        return;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        memcpy(&v, d, sizeof v);
        out.push_back(packet::Time);
        // Firebird keeps times in ten-thousandths of a second, so dividing by 10 gives
        // milliseconds and drops the last digit.
        packet::putVarint(out, v / 10);
        return;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        memcpy(&v, d, sizeof v);
        out.push_back(packet::Timestamp);
        packet::putSigned(out, qint64(v.timestamp_date) + mjdOffset);
        packet::putVarint(out, v.timestamp_time / 10);
        return;
    }
    default:
        // Floating-point, boolean and blob columns are decoded first and then appended
        // generically; for a blob, this is where it gets read.
        packet::append(out, readValue(tr, var));
    }
}

Value readValue(Transaction &tr, const XSQLVAR &var) {
    if ((var.sqltype & 1) && *var.sqlind < 0)
        return {};
    const char *d = var.sqldata;
    const int scale = var.sqlscale;
    // Applies the column's scale: a positive scale multiplies into an integer, and a negative one
    // makes a Currency showing at most 4 decimals.
    auto scaled = [&](int64_t raw) -> Value {
        if (scale >= 0)
            return Value(raw * pow10(scale));
        return Value(amountOf(var, raw)).withDecimals(std::min(-scale, 4));
    };
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        int16_t v;
        memcpy(&v, d, sizeof v);
        return scaled(v);
    }
    case SQL_LONG: {
        int32_t v;
        memcpy(&v, d, sizeof v);
        return scaled(v);
    }
    case SQL_INT64: {
        int64_t v;
        memcpy(&v, d, sizeof v);
        return scaled(v);
    }
    case SQL_FLOAT: {
        float v;
        memcpy(&v, d, sizeof v);
        return Value(double(v));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        memcpy(&v, d, sizeof v);
        return Value(v);
    }
    case SQL_BOOLEAN:
        // A boolean becomes the integer 0 or 1.
        return Value(int64_t(*reinterpret_cast<const unsigned char *>(d) != 0));
    case SQL_TEXT: {
        const int charset = var.sqlsubtype & 0xFF;
        if (charset == 1)
            return Value(QByteArray(d, var.sqllen));
        // CHAR columns come padded with spaces to their byte length; keep their declared
        // number of characters.
        QString text = QString::fromUtf8(d, var.sqllen);
        const int chars = var.sqllen / bytesPerChar(charset);
        // Cuts only when the decoded text is longer than the declared number of characters.
        if (text.size() > chars)
            text.truncate(chars);
        return Value(text);
    }
    case SQL_VARYING: {
        uint16_t len;
        memcpy(&len, d, sizeof len);
        if ((var.sqlsubtype & 0xFF) == 1)
            return Value(QByteArray(d + 2, len));
        return Value(QString::fromUtf8(d + 2, len));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        memcpy(&v, d, sizeof v);
        // Adding mjdOffset turns Firebird's day count into a Julian day number.
        return Value(QDate::fromJulianDay(qint64(v) + mjdOffset));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        memcpy(&v, d, sizeof v);
        return Value(QTime::fromMSecsSinceStartOfDay(int(v / 10)));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        memcpy(&v, d, sizeof v);
        const QDate date = QDate::fromJulianDay(qint64(v.timestamp_date) + mjdOffset);
        return Value(
            dates::timestamp(date, QTime::fromMSecsSinceStartOfDay(int(v.timestamp_time / 10))));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        memcpy(&id, d, sizeof id);
        const QByteArray data = readBlob(tr, id);
        // Subtype 1 (text blob) is decoded as UTF-8; every other subtype is returned as bytes.
        if (var.sqlsubtype == 1)
            return Value(QString::fromUtf8(data));
        return Value(data);
    }
    default:
        // The message shows the raw sqltype, including its nullable bit.
        throw DbError(QStringLiteral("Tipo de columna no soportado: %1").arg(var.sqltype));
    }
}

// Copies the object's bytes, in native layout, into the parameter buffer.
template <typename T> QByteArray rawBytes(const T &v) {
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Whether a number (an integer, or Currency's ten-thousandths with `fromScale` 4) can be held by
// an integer parameter of `base` type and `scale` (<= 0) once the server converts it.
bool numberFits(int base, int scale, int64_t value, int fromScale) {
    // Scales in 128 bits before the range check. Example: Currency raw 123456 (12.3456) for a
    // NUMERIC(9,2) SQL_LONG gives 123456*100/10000 = 1234, which fits. The division truncates
    // toward zero.
    __int128 units = value;
    for (int i = 0; i < -scale; ++i)
        units *= 10;
    for (int i = 0; i < fromScale; ++i)
        units /= 10;
    switch (base) {
    case SQL_SHORT:
        return units >= INT16_MIN && units <= INT16_MAX;
    case SQL_LONG:
        return units >= INT32_MIN && units <= INT32_MAX;
    case SQL_INT64:
        return units >= INT64_MIN && units <= INT64_MAX;
    default:
        // Non-integer targets are not range-checked here.
        return true;
    }
}

// Whether UTF8 text fits a text parameter: its characters, trailing blanks aside (the engine
// drops those without complaint), at most the declared length.
bool textFits(const XSQLVAR &described, const QByteArray &utf8) {
    // Trailing spaces are not counted. OCTETS is measured in bytes; other charsets count
    // characters as the UTF-8 bytes that are not continuation bytes (0b10xxxxxx). Example: "ñ "
    // trims to 2 bytes, which count as 1 character.
    const int charset = described.sqlsubtype & 0xFF;
    qsizetype end = utf8.size();
    while (end > 0 && utf8[end - 1] == ' ')
        --end;
    if (charset == 1)
        return end <= described.sqllen;
    qsizetype chars = 0;
    for (qsizetype i = 0; i < end; ++i)
        chars += (uchar(utf8[i]) & 0xC0) != 0x80;
    return chars <= described.sqllen / bytesPerChar(charset);
}

// Whether digits typed for an integer parameter (a code) are within its range; other text is
// left to the server's conversion.
bool integerTextFits(int base, int scale, const QByteArray &text) {
    // Only plain digits with scale 0 are checked; "12.5", or any scaled parameter, returns true. A
    // digit string that toLongLong cannot parse returns false.
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (scale != 0 || !digits.match(QLatin1String(text)).hasMatch())
        return true;
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    return ok && numberFits(base, 0, number, 0);
}

// Fills one input descriptor from a value. The server converts to the parameter's own type,
// so values keep their exact form (Currency as a scaled integer, text as UTF8). False when the
// value cannot fit the parameter as described (too long, out of its range).
bool bindValue(Transaction &tr, XSQLVAR &var, const XSQLVAR &described, QByteArray &storage,
               short &nullFlag, const Value &value) {
    // Copies the described shape, then overrides it per value type. The nullable bit is always set
    // so the server reads nullFlag.
    var.sqltype = short(described.sqltype | 1);
    var.sqlscale = described.sqlscale;
    var.sqlsubtype = described.sqlsubtype;
    var.sqllen = described.sqllen;
    var.sqlind = &nullFlag;
    nullFlag = 0;
    const int base = described.sqltype & ~1;

    if (value.isNull()) {
        nullFlag = -1;
        // A NULL still gets a zeroed buffer of the described length plus 2, at least 8 bytes, so
        // the descriptor points at valid memory.
        storage = QByteArray(std::max<int>(var.sqllen, 8) + 2, '\0');
        var.sqldata = storage.data();
        return true;
    }
    // For a blob parameter the data is written as a blob in this transaction first, and the
    // parameter carries only its id.
    if (base == SQL_BLOB) {
        const QByteArray data =
            value.type() == Value::Type::Bytes ? value.toBytes() : value.toString().toUtf8();
        storage = rawBytes(writeBlob(tr, data));
        var.sqldata = storage.data();
        return true;
    }
    bool fits = true;
    switch (value.type()) {
    case Value::Type::Integer:
        // Integers always travel as INT64 with scale 0, and the server converts them to the
        // parameter's type.
        var.sqltype = SQL_INT64 + 1;
        var.sqlscale = 0;
        var.sqllen = 8;
        storage = rawBytes(int64_t(value.toInt64()));
        fits = numberFits(base, described.sqlscale, value.toInt64(), 0);
        break;
    case Value::Type::Decimal:
        var.sqltype = SQL_INT64 + 1;
        // Decimals travel as INT64 with scale -4, which is Currency's raw ten-thousandths.
        var.sqlscale = -4;
        var.sqllen = 8;
        storage = rawBytes(value.toCurrency().raw());
        fits = numberFits(base, described.sqlscale, value.toCurrency().raw(), 4);
        break;
    case Value::Type::Double:
        var.sqltype = SQL_DOUBLE + 1;
        var.sqlscale = 0;
        var.sqllen = 8;
        storage = rawBytes(value.toDouble());
        break;
    case Value::Type::Date: {
        var.sqltype = SQL_TYPE_DATE + 1;
        var.sqllen = sizeof(ISC_DATE);
        storage = rawBytes(ISC_DATE(value.toDate().toJulianDay() - mjdOffset));
        break;
    }
    case Value::Type::Time: {
        var.sqltype = SQL_TYPE_TIME + 1;
        var.sqllen = sizeof(ISC_TIME);
        storage = rawBytes(ISC_TIME(value.toTime().msecsSinceStartOfDay()) * 10);
        break;
    }
    case Value::Type::Timestamp: {
        const QDateTime ts = value.toDateTime();
        ISC_TIMESTAMP v;
        v.timestamp_date = ISC_DATE(ts.date().toJulianDay() - mjdOffset);
        v.timestamp_time = ISC_TIME(ts.time().msecsSinceStartOfDay()) * 10;
        var.sqltype = SQL_TIMESTAMP + 1;
        var.sqllen = sizeof v;
        storage = rawBytes(v);
        break;
    }
    case Value::Type::Text:
    case Value::Type::Bytes: {
        storage = value.type() == Value::Type::Bytes ? value.toBytes() : value.toString().toUtf8();
        // Too-long text throws here instead of being reported through the return value.
        if (storage.size() > 32765)
            throw DbError(QStringLiteral("Texto demasiado largo para un parámetro."));
        var.sqltype = SQL_TEXT + 1;
        var.sqlscale = 0;
        var.sqllen = short(storage.size());
        const bool textTarget = base == SQL_TEXT || base == SQL_VARYING;
        // Text bound to a number or date parameter is converted by the server from UTF8.
        var.sqlsubtype = textTarget ? described.sqlsubtype : 4;
        // Text sent to an OCTETS parameter is sent as OCTETS, so its bytes pass without charset
        // conversion.
        if (value.type() == Value::Type::Text && (described.sqlsubtype & 0xFF) == 1)
            var.sqlsubtype = 1;
        if (textTarget)
            fits = textFits(described, storage);
        else if (value.type() == Value::Type::Text)
            fits = integerTextFits(base, described.sqlscale, storage);
        if (storage.isEmpty())
            storage.reserve(1);
        break;
    }
    case Value::Type::Null:
        break;
    }
    // storage is a PreparedStatement inData entry, so the buffer stays alive until the statement
    // executes.
    var.sqldata = storage.data();
    return fits;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PreparedStatement

PreparedStatement::PreparedStatement(Connection &connection, Transaction &transaction,
                                     const QString &sql)
    : key(sql) {
    // key keeps the original SQL; bindInputs checks it for EXECUTE BLOCK. The output descriptor
    // starts with 20 slots, and describe enlarges it if needed.
    const ParsedSql parsed = parseNamedParameters(sql);
    paramNames = parsed.names;
    const QByteArray text = parsed.text.toUtf8();

    ISC_STATUS_ARRAY status;
    connection.countCall();
    if (isc_dsql_allocate_statement(status, connection.handle(), &handle))
        throw DbError::fromStatus(status);
    out = allocSqlda(20);
    try {
        describe(transaction, text, sql);
    } catch (...) {
        // A constructor that throws runs no destructor, so the handle and descriptors are freed
        // here before rethrowing.
        release();
        throw;
    }
}

void PreparedStatement::describe(Transaction &transaction, const QByteArray &text,
                                 const QString &sql) {
    ISC_STATUS_ARRAY status;
    // If the statement has more than 20 columns, prepare only reports sqld; the descriptor is then
    // reallocated at that size and described again.
    if (isc_dsql_prepare(status, transaction.handle(), &handle, 0, text.constData(), 3, out))
        throw DbError::fromStatus(status);
    if (out->sqld > out->sqln) {
        const int n = out->sqld;
        free(out);
        out = allocSqlda(n);
        if (isc_dsql_describe(status, &handle, 1, out))
            throw DbError::fromStatus(status);
    }
    in = allocSqlda(20);
    if (isc_dsql_describe_bind(status, &handle, 1, in))
        throw DbError::fromStatus(status);
    // The input descriptor grows the same way when there are more than 20 placeholders.
    if (in->sqld > in->sqln) {
        const int n = in->sqld;
        free(in);
        in = allocSqlda(n);
        if (isc_dsql_describe_bind(status, &handle, 1, in))
            throw DbError::fromStatus(status);
    }

    const char items[] = {isc_info_sql_stmt_type};
    char info[16];
    if (isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof info, info))
        throw DbError::fromStatus(status);
    // The reply is laid out as item code, 2-byte length, then the value. If the first byte is not
    // the requested item, type keeps its previous value.
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        type = int(isc_vax_integer(info + 3, len));
    }

    // The server's placeholder count must match the parsed names; a "?" written directly in the
    // SQL would break this.
    if (in->sqld != paramNames.size())
        throw DbError(QStringLiteral("Los parámetros de la sentencia no coinciden: %1").arg(sql));

    // described keeps the server's input shapes, because bindValue overwrites in->sqlvar on every
    // execution.
    described.assign(in->sqlvar, in->sqlvar + in->sqld);
    inData.resize(in->sqld);
    inNull.assign(in->sqld, 0);

    outData.resize(out->sqld);
    outNull.assign(out->sqld, 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR &var = out->sqlvar[i];
        // The extra 2 bytes leave room for a VARYING's length prefix. length below is in
        // characters, not bytes.
        outData[i] = QByteArray(var.sqllen + 2, '\0');
        var.sqldata = outData[i].data();
        var.sqlind = &outNull[i];
        Column col;
        col.name = QString::fromUtf8(var.sqlname, var.sqlname_length);
        col.alias = QString::fromUtf8(var.aliasname, var.aliasname_length);
        col.relation = QString::fromUtf8(var.relname, var.relname_length);
        col.type = valueType(var);
        col.scale = var.sqlscale < 0 ? -var.sqlscale : 0;
        const int base = var.sqltype & ~1;
        col.length = (base == SQL_TEXT || base == SQL_VARYING)
                         ? var.sqllen / bytesPerChar(var.sqlsubtype & 0xFF)
                         : 0;
        col.nullable = var.sqltype & 1;
        columns.push_back(col);
    }
}

PreparedStatement::~PreparedStatement() {
    release();
}

// Can be called repeatedly: the handle is zeroed and the pointers nulled, and free(nullptr) does
// nothing.
void PreparedStatement::release() {
    if (handle) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &handle, DSQL_drop);
        handle = 0;
    }
    free(in);
    free(out);
    in = out = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement(Transaction &transaction, const QString &sql) : m_transaction(transaction) {
    // One bound slot per placeholder, so a name used twice takes two slots.
    m_prepared = transaction.connection().acquire(transaction, sql);
    m_bound.resize(m_prepared->paramNames.size());
    m_isBound.assign(m_prepared->paramNames.size(), false);
}

Statement::~Statement() {
    close();
    // The cursor is closed before the prepared statement goes back to the connection.
    m_transaction.connection().release(std::move(m_prepared));
}

// Case-insensitive. Sets every placeholder with that name; an unknown name throws.
Statement &Statement::bind(const QString &name, const Value &value) {
    const QString upper = name.toUpper();
    bool found = false;
    for (int i = 0; i < m_prepared->paramNames.size(); ++i) {
        if (m_prepared->paramNames[i] == upper) {
            m_bound[i] = value;
            m_isBound[i] = true;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("La sentencia no tiene el parámetro %1").arg(name));
    return *this;
}

Statement &Statement::bind(const Params &params) {
    for (const Param &p : params)
        bind(p.name, p.value);
    return *this;
}

// position is the zero-based placeholder index, while the error message numbers it from one.
Statement &Statement::bindAt(int position, const Value &value) {
    if (position < 0 || position >= int(m_bound.size()))
        throw DbError(QStringLiteral("La sentencia no tiene el parámetro %1").arg(position + 1));
    m_bound[position] = value;
    m_isBound[position] = true;
    return *this;
}

bool Statement::hasParameter(const QString &name) const {
    return m_prepared->paramNames.contains(name.toUpper());
}

// Each name appears once, in order of first appearance.
QStringList Statement::parameterNames() const {
    QStringList names;
    for (const QString &n : m_prepared->paramNames)
        if (!names.contains(n))
            names << n;
    return names;
}

bool Statement::isSelect() const {
    return m_prepared->type == isc_info_sql_stmt_select ||
           m_prepared->type == isc_info_sql_stmt_select_for_upd;
}

// Binds every parameter even after a misfit and remembers the first one. A misfit in a plain
// SELECT returns false, and the callers then skip execution, so the query yields no row. In any
// other statement it throws, with the parameter's name and a truncation or out-of-range code.
bool Statement::bindInputs() {
    PreparedStatement &p = *m_prepared;
    int misfit = -1;
    // Unbound parameters travel as NULL.
    for (int i = 0; i < p.in->sqld; ++i)
        if (!bindValue(m_transaction, p.in->sqlvar[i], p.described[i], p.inData[i], p.inNull[i],
                       m_isBound[i] ? m_bound[i] : Value()) &&
            misfit < 0)
            misfit = i;
    if (misfit < 0)
        return true;
    // A query compares its parameters with columns of their type: a value the parameter cannot
    // hold matches no row, which is the answer a look-up of an unknown code gives. Anything
    // else would store or pass on a value that does not fit.
    static const QRegularExpression block(QStringLiteral("^\\s*execute\\s+block\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (isSelect() && !block.match(p.key).hasMatch())
        return false;
    const XSQLVAR &d = p.described[misfit];
    const bool text = (d.sqltype & ~1) == SQL_TEXT || (d.sqltype & ~1) == SQL_VARYING;
    const QString name = p.paramNames.value(misfit);
    DbError error((text ? QStringLiteral("El valor del parámetro %1 es demasiado largo.")
                        : QStringLiteral("El valor del parámetro %1 está fuera de rango."))
                      .arg(name),
                  text ? gds::string_truncation : gds::numeric_out_of_range);
    error.setParameter(name);
    throw error;
}

void Statement::execute() {
    close();
    m_row.clear();
    if (!bindInputs())
        return;
    PreparedStatement &p = *m_prepared;
    ISC_STATUS_ARRAY status;
    Connection &cn = m_transaction.connection();
    cn.countCall();
    // EXECUTE PROCEDURE returns its single output row through execute2, and that row goes into
    // m_row right away; no cursor is opened.
    if (p.type == isc_info_sql_stmt_exec_procedure) {
        if (isc_dsql_execute2(status, m_transaction.handle(), &p.handle, 1, p.in, p.out))
            throw DbError::fromStatus(status);
        fetchRow();
        return;
    }
    if (isc_dsql_execute(status, m_transaction.handle(), &p.handle, 1, p.in))
        throw DbError::fromStatus(status);
    // Only SELECT statements open a cursor. m_firstFetch lets the first fetch count one call, and
    // later fetches add none.
    m_cursorOpen = isSelect();
    m_firstFetch = true;
}

bool Statement::executeSingleton() {
    close();
    m_row.clear();
    if (!bindInputs())
        return false;
    PreparedStatement &p = *m_prepared;
    ISC_STATUS_ARRAY status;
    m_transaction.connection().countCall();
    // With an output descriptor the engine runs a row source as a singleton: it fetches the
    // row and checks there is no second one before it answers.
    const ISC_STATUS rc =
        isc_dsql_execute2(status, m_transaction.handle(), &p.handle, 1, p.in, p.out);
    // 100 is the engine's "no data" code, meaning no row matched.
    if (rc == 100)
        return false;
    if (rc)
        throw DbError::fromStatus(status);
    fetchRow();
    return true;
}

bool Statement::fetchNext() {
    if (!m_cursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    if (m_firstFetch) {
        m_transaction.connection().countCall();
        m_firstFetch = false;
    }
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_prepared->handle, 1, m_prepared->out);
    // At end of data the cursor is closed, so further calls return false without calling the
    // server.
    if (rc == 100) {
        close();
        return false;
    }
    if (rc)
        throw DbError::fromStatus(status);
    return true;
}

bool Statement::next() {
    if (!fetchNext()) {
        m_row.clear();
        return false;
    }
    fetchRow();
    return true;
}

// Encodes the row straight from the descriptor without filling m_row, so value() does not see rows
// read this way.
bool Statement::nextPacket(packet::Buffer &out) {
    if (!fetchNext())
        return false;
    const XSQLDA *da = m_prepared->out;
    packet::begin(out, da->sqld);
    for (int i = 0; i < da->sqld; ++i)
        appendPacket(m_transaction, da->sqlvar[i], out);
    return true;
}

void Statement::fetchRow() {
    const XSQLDA *out = m_prepared->out;
    m_row.resize(out->sqld);
    for (int i = 0; i < out->sqld; ++i)
        m_row[i] = readValue(m_transaction, out->sqlvar[i]);
}

// Does nothing without an open cursor. DSQL_close ends the cursor but keeps the prepared handle
// for reuse.
void Statement::close() {
    if (!m_cursorOpen)
        return;
    m_cursorOpen = false;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &m_prepared->handle, DSQL_close);
}

int Statement::columnCount() const {
    return int(m_prepared->columns.size());
}

const Column &Statement::column(int index) const {
    return m_prepared->columns.at(index);
}

// Compares against the column alias, ignoring case, and returns the first match.
int Statement::indexOf(const QString &name) const {
    const auto &cols = m_prepared->columns;
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[i].alias.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Value &Statement::value(int index) const {
    return m_row.at(index);
}

const Value &Statement::value(const QString &name) const {
    const int i = indexOf(name);
    // Also throws when no row is loaded, because m_row is empty then.
    if (i < 0 || i >= int(m_row.size()))
        throw DbError(QStringLiteral("La sentencia no devuelve la columna %1").arg(name));
    return m_row[i];
}

// The reply is isc_info_sql_records, a 2-byte length, then items of [code][2-byte length][value]
// until isc_info_end. Inserts, updates and deletes are summed and selected rows ignored: 2 inserts
// and 3 updates give 5.
int Statement::rowsAffected() {
    const char items[] = {isc_info_sql_records};
    char info[64];
    ISC_STATUS_ARRAY status;
    m_transaction.connection().countCall();
    if (isc_dsql_sql_info(status, &m_prepared->handle, sizeof items, items, sizeof info, info))
        throw DbError::fromStatus(status);
    if (info[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    const char *p = info + 3;
    while (*p != isc_info_end) {
        const char item = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const int count = int(isc_vax_integer(p, len));
        p += len;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

} // namespace db
