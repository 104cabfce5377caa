#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zelttest::delegates {

/// What the program's C++ sources tell about the models a QML delegate can be given: the role
/// names of each model class, the names of the root context's properties, and the context
/// properties under which start-up publishes each model class that reaches QML only that way.
struct CppFacts
{
    /// Model class -> the names of its roles; a list model class without roleNames() of its own
    /// has Qt's default roles.
    QMap<QString, QSet<QString>> roles;
    /// The names start-up gives the root context's properties.
    QSet<QString> contextProperties;
    /// Model class -> the context properties that hold it, for the classes that reach QML by
    /// those names alone.
    QMap<QString, QSet<QString>> publishedOnlyAs;
    /// Why a model class may reach QML another way, for the classes not in publishedOnlyAs.
    QMap<QString, QString> otherWays;
    /// QML singleton name -> the document of the bundle that it is.
    QMap<QString, QString> qmlSingletons;

    /// Reads every header and source file under \a sourceDir.
    static CppFacts read(const QString& sourceDir);
};

/// One delegate and what it reads that a role of its model hides.
struct DelegateReport
{
    QString where; ///< "controller/ControllerTabEquipment.qml:72 GridLayout"
    QStringList models; ///< what its model can be, one description each
    QStringList atRisk; ///< names it reads unqualified that mean something outside its model
    QStringList hidden; ///< "model.type: the role "model" of DeviceUnitInfoModel (deviceUnitInfoModel) ..."
    QString unresolved; ///< why its model could not be told, when that mattered
};

/// The delegates of a tree of QML documents (every Component given to a view, a repeater,
/// an instantiator or a map item view, the entries of combo boxes and the sections of lists),
/// each with the names it reads that its model's roles hide.
///
/// A delegate's context holds its model's roles: a role hides, in the delegate and in everything
/// it contains, every name of the same spelling that is not declared in the delegate itself:
/// the delegate's own "model", "index" and "modelData", the ids and the root members of the
/// document where the delegate is written, the root context's properties and the JavaScript
/// globals. A delegate is flagged when it reads such a name unqualified and a model it can be
/// given has a role of that name.
class DelegateScan
{
public:
    /// \a documents maps a path relative to the tree's root ("controller/X.qml") to its text.
    DelegateScan(const QMap<QString, QString>& documents, const CppFacts& facts);
    ~DelegateScan();

    /// Documents that did not parse, with the parser's message.
    QStringList parseErrors() const;
    std::vector<DelegateReport> delegates() const;
    /// Every role name that some model of the program or of the tree has.
    QSet<QString> allRoles() const;

    /// The types of Qt's modules whose default property is their delegate ("Repeater", ...).
    static QSet<QString> qtTypesDelegatingByDefault();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zelttest::delegates
