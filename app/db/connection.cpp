#include "db/connection.h"

#include "db/dberror.h"
#include "db/prepared.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QDir>
#include <QStandardPaths>

#include <ibase.h>

namespace db {

namespace {

class DpbBuilder {
public:
    DpbBuilder() { m_bytes.append(char(isc_dpb_version1)); }
    void text(char item, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        if (bytes.size() > 255)
            throw DbError(QStringLiteral("Parámetro de conexión demasiado largo"));
        m_bytes.append(item);
        m_bytes.append(char(bytes.size()));
        m_bytes.append(bytes);
    }
    void number(char item, int value)
    {
        m_bytes.append(item);
        m_bytes.append(char(4));
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xFF));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

DpbBuilder connectionDpb(const QString &user, const QString &password, const QString &role = {})
{
    DpbBuilder dpb;
    if (!user.isEmpty())
        dpb.text(isc_dpb_user_name, user);
    if (!password.isEmpty())
        dpb.text(isc_dpb_password, password);
    if (!role.isEmpty())
        dpb.text(isc_dpb_sql_role_name, role);
    dpb.text(isc_dpb_lc_ctype, QStringLiteral("UTF8"));
    dpb.number(isc_dpb_sql_dialect, 3);
    return dpb;
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    try {
        detach();
    } catch (const DbError &) {
        // The engine already reported the failure to whoever used the connection last.
    }
}

void Connection::ensureLockDirectory()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = base + QStringLiteral("/talmera/firebird-lock");
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

bool Connection::isRemote(const QString &database)
{
    // "C:..." style drive letters do not occur on this platform, so any colon before the first
    // slash-rooted path part marks a server name.
    const int colon = database.indexOf(QLatin1Char(':'));
    return colon > 0 && !database.startsWith(QLatin1Char('/'));
}

void Connection::attach(const QString &database, const QString &user, const QString &password,
                        const QString &role)
{
    detach();
    ensureLockDirectory();
    const DpbBuilder dpb = connectionDpb(user, password, role);
    const QByteArray path = database.toUtf8();
    ISC_STATUS_ARRAY status;
    ++m_engineCalls;
    if (isc_attach_database(status, short(path.size()), path.constData(), &m_handle,
                            short(dpb.bytes().size()), dpb.bytes().constData())) {
        m_handle = 0;
        throw DbError::fromStatus(status);
    }
    m_database = database;
    m_user = user;
    ++m_generation;
}

void Connection::create(const QString &database, const QString &user, const QString &password,
                        int pageSize)
{
    detach();
    ensureLockDirectory();
    DpbBuilder dpb = connectionDpb(user, password);
    dpb.number(isc_dpb_page_size, pageSize);
    dpb.text(isc_dpb_set_db_charset, QStringLiteral("UTF8"));
    const QByteArray path = database.toUtf8();
    ISC_STATUS_ARRAY status;
    ++m_engineCalls;
    if (isc_create_database(status, short(path.size()), path.constData(), &m_handle,
                            short(dpb.bytes().size()), dpb.bytes().constData(), 0)) {
        m_handle = 0;
        throw DbError::fromStatus(status);
    }
    m_database = database;
    m_user = user;
    ++m_generation;
}

void Connection::dropCache()
{
    m_cache.clear(); // each PreparedStatement frees its handle
}

void Connection::detach()
{
    if (!m_handle)
        return;
    dropCache();
    ISC_STATUS_ARRAY status;
    ++m_engineCalls;
    const bool failed = isc_detach_database(status, &m_handle);
    m_handle = 0;
    ++m_generation;
    if (failed)
        throw DbError::fromStatus(status);
}

std::unique_ptr<PreparedStatement> Connection::acquire(Transaction &tr, const QString &sql)
{
    if (!m_handle)
        throw DbError(QStringLiteral("No hay conexión con la base de datos."));
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->second.empty()) {
        std::unique_ptr<PreparedStatement> found = std::move(it->second.back());
        it->second.pop_back();
        return found;
    }
    auto prepared = std::make_unique<PreparedStatement>(*this, tr, sql);
    prepared->generation = m_generation;
    return prepared;
}

void Connection::release(std::unique_ptr<PreparedStatement> statement)
{
    // A statement prepared before a re-attach belongs to a handle that no longer exists.
    if (!m_handle || statement->generation != m_generation || !statement->cacheable())
        return;
    auto &pool = m_cache[statement->key];
    if (pool.size() < 4)
        pool.push_back(std::move(statement));
}

void Connection::execute(const QString &sql, const Params &params)
{
    Transaction tr(*this);
    tr.execute(sql, params);
    tr.commit();
}

Value Connection::queryValue(const QString &sql, const Params &params)
{
    Transaction tr(*this, Transaction::Mode::ReadOnly);
    Statement st(tr, sql);
    st.bind(params);
    st.execute();
    Value result;
    if (st.next() && st.columnCount() > 0)
        result = st.value(0);
    st.close();
    tr.commit();
    return result;
}

} // namespace db
