#include "app/unittablemodel.h"

#include "app/applogging.h"
#include "settings/usersettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QtDebug>

#include <algorithm>

namespace {

const QString hostTableKey = QStringLiteral("hostTable");
const QString defaultPasswordKey = QStringLiteral("defaultUnitPassword");
const QString unreadableTableKey = QStringLiteral("hostTableUnreadable");
constexpr int passwordColumn = 2;

// What save() writes: a list whose elements are lists of strings.
bool isListOfRows(const QVariant& value)
{
    if (value.userType() != QMetaType::QVariantList) {
        return false;
    }
    const QVariantList elements = value.toList();
    return std::all_of(elements.begin(), elements.end(), [](const QVariant& element) {
        return element.userType() == QMetaType::QStringList ||
               element.userType() == QMetaType::QVariantList;
    });
}

// An empty list reads back as an invalid value, and so does a value the
// store cannot decode. In the INI form the first is written "@Invalid()";
// a store that is no file holds no undecodable values of ours.
bool storedAsEmptyList(const QSettings& settings)
{
    if (!settings.contains(hostTableKey)) {
        return true;
    }
    QFile file(settings.fileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return true;
    }
    const QByteArray prefix = hostTableKey.toLatin1() + '=';
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed() == "@Invalid()";
        }
    }
    return true;
}

} // namespace

UnitTableModel::UnitTableModel(QObject* parent)
    : QAbstractTableModel(parent), vault(PasswordVault::keyFilePathFor(settings))
{
}

int UnitTableModel::rowCount(const QModelIndex&) const
{
    return rows.size();
}

int UnitTableModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant UnitTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.column() < 0 || !index.model()) {
        return QVariant();
    }
    if (index.row() >= rows.size() || index.column() >= rows.at(index.row()).size()) {
        return QVariant();
    }
    return rows.at(index.row()).at(index.column());
}

QVariant UnitTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (section) {
    case 0:
        return tr("Address : Port");
    case 1:
        return tr("Username");
    case 2:
        return tr("Password");
    default:
        return QVariant();
    }
}

Qt::ItemFlags UnitTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::ItemIsEnabled;
    }
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool UnitTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An index of another model could name a row of this one by accident.
    if (index.row() < 0 || index.column() < 0 || index.model() != this || role != Qt::EditRole ||
        index.row() >= rows.size()) {
        return false;
    }
    QStringList row = rows.at(index.row());
    while (row.size() <= index.column()) {
        row.append(QString());
    }
    row[index.column()] = value.toString();
    rows[index.row()] = row;
    if (index.column() == passwordColumn) {
        storedPasswords[index.row()].clear();
    }
    changed = true;
    emit dataChanged(index, index);
    return true;
}

bool UnitTableModel::insertRows(int row, int count, const QModelIndex&)
{
    // Qt's row bookkeeping breaks on an empty or out-of-range insertion.
    if (count < 1 || row < 0 || row > rows.size()) {
        return false;
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        rows.insert(row, QStringList());
        storedPasswords.insert(row, QString());
    }
    changed = true;
    endInsertRows();
    return true;
}

bool UnitTableModel::removeRows(int row, int count, const QModelIndex&)
{
    // Announcing rows that do not exist would corrupt the views' state.
    if (count < 1 || row < 0 || row + count > rows.size()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        rows.removeAt(row);
        storedPasswords.removeAt(row);
    }
    changed = true;
    endRemoveRows();
    return true;
}

void UnitTableModel::load()
{
    const QVariant value = settings.value(hostTableKey);
    QVariantList stored = value.toList();
    QStringList unreadable;
    storedTableUnreadable = false;
    if (!isListOfRows(value) && !(value.isNull() && storedAsEmptyList(settings))) {
        storedTableUnreadable = true;
        stored.clear();
        qCWarning(zaviApp) << "UnitTableModel: the unit list in" << settings.fileName()
                           << "cannot be read; it is left as it is until the list is changed";
    }

    beginResetModel();
    rows.clear();
    storedPasswords.clear();
    changed = false;
    for (const QVariant& element : stored) {
        QStringList row = element.toStringList();
        QString storedPassword;
        if (row.size() > passwordColumn && PasswordVault::isProtected(row.at(passwordColumn))) {
            storedPassword = row.at(passwordColumn);
            bool ok = false;
            row[passwordColumn] = vault.reveal(storedPassword, &ok);
            if (!ok) {
                unreadable.append(row.at(0));
            }
        }
        rows.append(row);
        storedPasswords.append(storedPassword);
    }
    endResetModel();

    if (!unreadable.isEmpty()) {
        qCWarning(zaviApp) << "UnitTableModel: the saved passwords of" << unreadable
                           << "cannot be decrypted with the key" << vault.keyFilePath()
                           << "- they read as empty and stay stored as they are";
    }
}

void UnitTableModel::save()
{
    clearAbandonedLock();
    QVariantList stored;
    stored.reserve(rows.size());
    QStringList unprotected;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList row = rows.at(i);
        if (row.size() > passwordColumn) {
            QString& password = row[passwordColumn];
            if (!storedPasswords.at(i).isEmpty()) {
                password = storedPasswords.at(i);
            } else if (!password.isEmpty()) {
                storedPasswords[i] = vault.protect(password);
                if (storedPasswords.at(i).isEmpty()) {
                    // Never fall back to the clear text; the password is
                    // lost from the store instead.
                    unprotected.append(row.at(0));
                }
                password = storedPasswords.at(i);
            }
        }
        stored.append(row);
    }
    if (!storedTableUnreadable) {
        settings.setValue(hostTableKey, stored);
    } else if (changed) {
        // The user has made a new list; the old value is kept aside rather
        // than lost.
        const QVariant old = settings.value(hostTableKey);
        if (old.isValid()) {
            settings.setValue(unreadableTableKey, old);
            qCWarning(zaviApp) << "UnitTableModel: the unreadable unit list was kept under"
                               << unreadableTableKey << "in" << settings.fileName();
        } else {
            // Bytes that the store cannot even decode survive only in a copy
            // of the file.
            const QString copy = settings.fileName() + QStringLiteral(".unreadable");
            QFile::remove(copy);
            QFile::copy(settings.fileName(), copy);
            qCWarning(zaviApp)
                << "UnitTableModel: the settings holding the unreadable unit list were"
                << "copied to" << copy;
        }
        settings.setValue(hostTableKey, stored);
        storedTableUnreadable = false;
    }

    // A default password provisioned in clear is protected like the others.
    const QString defaultPassword = settings.value(defaultPasswordKey).toString();
    if (!defaultPassword.isEmpty() && !PasswordVault::isProtected(defaultPassword)) {
        const QString protectedForm = vault.protect(defaultPassword);
        if (!protectedForm.isEmpty()) {
            settings.setValue(defaultPasswordKey, protectedForm);
        }
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCWarning(zaviApp) << "UnitTableModel: the unit list could not be written to"
                           << settings.fileName() << "- changes made in this session are lost";
    }

    if (!unprotected.isEmpty()) {
        qCWarning(zaviApp) << "UnitTableModel: the passwords of" << unprotected
                           << "could not be protected and were not saved";
    }
}

void UnitTableModel::clearAbandonedLock()
{
    // Qt locks the settings file while writing it. A program killed while Qt
    // was still writing that lock leaves one without a process id, which Qt
    // waits 30 s to take over, stalling the save at exit. Taking the lock
    // with a short stale time clears such a lock first; Qt locks it anew.
    const QFileInfo file(settings.fileName());
    if (!file.isAbsolute() || !file.dir().exists()) {
        return;
    }
    QLockFile lock(settings.fileName() + QStringLiteral(".lock"));
    lock.setStaleLockTime(abandonedLockMs);
    if (lock.tryLock(2 * abandonedLockMs)) {
        lock.unlock();
    }
}

QString UnitTableModel::defaultUnitPassword()
{
    const QString stored = settings.value(defaultPasswordKey).toString();
    bool ok = false;
    const QString password = vault.reveal(stored, &ok);
    if (!ok && !defaultPasswordReported) {
        defaultPasswordReported = true;
        qCWarning(zaviApp)
            << "UnitTableModel: the default unit password cannot be decrypted with the key"
            << vault.keyFilePath() << "- an empty password is used";
    }
    return password;
}

bool UnitTableModel::setDefaultUnitPassword(const QString& password)
{
    if (password.isEmpty()) {
        settings.remove(defaultPasswordKey);
    } else {
        const QString protectedForm = vault.protect(password);
        if (protectedForm.isEmpty()) {
            return false;
        }
        settings.setValue(defaultPasswordKey, protectedForm);
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}
