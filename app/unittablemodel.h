#pragma once

#include "app/passwordvault.h"
#include "settings/usersettings.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The user's list of units: one row per unit with the columns
// "address:port", user name and saved password. Rows may hold fewer than
// three strings (missing columns read as absent) or more (kept, never shown).
//
// The list lives in the settings store under "hostTable". In memory the
// password is clear; in the store it is always in the vault's protected form.
// A stored value that is no list is never silently replaced by an empty one:
// it stays until the user changes the list, and is then kept aside under
// "hostTableUnreadable".
class UnitTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit UnitTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void load();
    void save();

    // The password used for a unit saved without one: the settings value
    // "defaultUnitPassword" (protected or clear), empty when absent.
    QString defaultUnitPassword();
    // Stores the default password protected; an empty one removes it.
    // False when it could not be protected or written.
    bool setDefaultUnitPassword(const QString& password);

private:
    // Age at which a lock on the settings file counts as abandoned.
    static constexpr int abandonedLockMs = 2000;

    void clearAbandonedLock();

    QList<QStringList> rows;
    // Per row, the stored form that matches the clear password in column 2,
    // kept so that an unchanged password is written back exactly as read; for
    // a password that could not be decrypted it is the only copy. Empty when
    // the password has yet to be protected.
    QStringList storedPasswords;
    UserSettings settings;
    PasswordVault vault;
    bool defaultPasswordReported = false;
    // load() found a "hostTable" that is no list.
    bool storedTableUnreadable = false;
    // The rows differ from what load() read.
    bool changed = false;
};
