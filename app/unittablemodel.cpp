#include "app/unittablemodel.h"

#include <QtDebug>

namespace {

const QString hostTableKey = QStringLiteral("hostTable");
const QString defaultPasswordKey = QStringLiteral("defaultUnitPassword");
constexpr int passwordColumn = 2;

} // namespace

UnitTableModel::UnitTableModel(QObject* parent)
    : QAbstractTableModel(parent),
      settings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop")),
      vault(PasswordVault::keyFilePathFor(settings))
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
    endRemoveRows();
    return true;
}

void UnitTableModel::load()
{
    const QVariantList stored = settings.value(hostTableKey).toList();
    QStringList unreadable;

    beginResetModel();
    rows.clear();
    storedPasswords.clear();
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
        qWarning() << "UnitTableModel: the saved passwords of" << unreadable
                   << "cannot be decrypted with the key" << vault.keyFilePath()
                   << "- they read as empty and stay stored as they are";
    }
}

void UnitTableModel::save()
{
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
    settings.setValue(hostTableKey, stored);

    // A default password provisioned in clear is protected like the others.
    const QString defaultPassword = settings.value(defaultPasswordKey).toString();
    if (!defaultPassword.isEmpty() && !PasswordVault::isProtected(defaultPassword)) {
        const QString protectedForm = vault.protect(defaultPassword);
        if (!protectedForm.isEmpty()) {
            settings.setValue(defaultPasswordKey, protectedForm);
        }
    }
    settings.sync();

    if (!unprotected.isEmpty()) {
        qWarning() << "UnitTableModel: the passwords of" << unprotected
                   << "could not be protected and were not saved";
    }
}

QString UnitTableModel::defaultUnitPassword()
{
    const QString stored = settings.value(defaultPasswordKey).toString();
    bool ok = false;
    const QString password = vault.reveal(stored, &ok);
    if (!ok && !defaultPasswordReported) {
        defaultPasswordReported = true;
        qWarning() << "UnitTableModel: the default unit password cannot be decrypted with the key"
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
