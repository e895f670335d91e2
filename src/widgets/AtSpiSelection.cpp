#include "widgets/AtSpiSelection.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

#include "widgets/TreeDiagram.h"

namespace widgets {
namespace {

// Qt's bridge: the name of its connection to the accessibility bus, and the
// path under which its one object serves every accessible.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kTreePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kSelection = QStringLiteral("org.a11y.atspi.Selection");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr const char* kWrapped = "velorinSelectionExported";

QString PathOf(QAccessibleInterface* iface) {
  return kTreePath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(iface));
}

class SelectionObject final : public QDBusVirtualObject {
 public:
  // Lives as long as Qt's object: the bus must never lose the tree's object.
  SelectionObject(TreeDiagram* diagram, QDBusVirtualObject* qt)
      : QDBusVirtualObject(qt), diagram_(diagram), qt_(qt) {}

  [[nodiscard]] QString introspect(const QString& path) const override {
    QString xml = qt_ ? qt_->introspect(path) : QString();
    if (path == ListPath()) {
      xml += QStringLiteral(
          "  <interface name=\"org.a11y.atspi.Selection\">\n"
          "    <property access=\"read\" type=\"i\" name=\"NSelectedChildren\"/>\n"
          "    <method name=\"GetSelectedChild\"><arg direction=\"in\" type=\"i\"/>"
          "<arg direction=\"out\" type=\"(so)\"/></method>\n"
          "    <method name=\"SelectChild\"><arg direction=\"in\" type=\"i\"/>"
          "<arg direction=\"out\" type=\"b\"/></method>\n"
          "    <method name=\"DeselectSelectedChild\"><arg direction=\"in\" type=\"i\"/>"
          "<arg direction=\"out\" type=\"b\"/></method>\n"
          "    <method name=\"IsChildSelected\"><arg direction=\"in\" type=\"i\"/>"
          "<arg direction=\"out\" type=\"b\"/></method>\n"
          "    <method name=\"SelectAll\"><arg direction=\"out\" type=\"b\"/></method>\n"
          "    <method name=\"ClearSelection\"><arg direction=\"out\" type=\"b\"/></method>\n"
          "    <method name=\"DeselectChild\"><arg direction=\"in\" type=\"i\"/>"
          "<arg direction=\"out\" type=\"b\"/></method>\n"
          "  </interface>\n");
    }
    return xml;
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (!diagram_.isNull() && message.path() == ListPath() && Answer(message, connection))
      return true;
    return qt_ != nullptr && qt_->handleMessage(message, connection);
  }

 private:
  [[nodiscard]] QString ListPath() const {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(diagram_.data());
    return list != nullptr ? PathOf(list) : QString();
  }

  bool Answer(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString& interface = message.interface();
    const QString& member = message.member();
    const QList<QVariant> args = message.arguments();
    if (interface == kAccessible && member == QLatin1String("GetInterfaces")) {
      // Qt's own answer for a widget without text, value, action or table,
      // and the Selection.
      const QStringList interfaces = {kAccessible, QStringLiteral("org.a11y.atspi.Component"),
                                      kSelection};
      return connection.send(message.createReply(interfaces));
    }
    if (interface == kProperties && !args.isEmpty() && args.first().toString() == kSelection) {
      if (member == QLatin1String("Get") && args.size() == 2 &&
          args.at(1).toString() == QLatin1String("NSelectedChildren"))
        return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1))));
      if (member == QLatin1String("GetAll"))
        return connection.send(
            message.createReply(QVariantMap{{QStringLiteral("NSelectedChildren"), 1}}));
      return false;
    }
    if (interface != kSelection) return false;

    const auto current = static_cast<int>(diagram_->Current());
    const int index = args.isEmpty() ? -1 : args.first().toInt();
    const bool inList = index >= 0 && index < static_cast<int>(scheme::kElementCount);
    if (member == QLatin1String("GetSelectedChild")) {
      QString path = kNullPath;
      QString owner = connection.baseService();
      if (index == 0) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(diagram_.data());
        if (QAccessibleInterface* item = list != nullptr ? list->child(current) : nullptr)
          path = PathOf(item);
      }
      QDBusArgument reference;
      reference.beginStructure();
      reference << owner << QDBusObjectPath(path);
      reference.endStructure();
      return connection.send(message.createReply(QVariant::fromValue(reference)));
    }
    bool result = false;
    if (member == QLatin1String("SelectChild")) {
      result = inList;
      if (inList) {
        // After the reply, as a key press would come: the selection's own
        // events then follow the answer.
        QTimer::singleShot(0, diagram_.data(), [diagram = diagram_, index] {
          if (diagram) diagram->RequestElement(static_cast<std::size_t>(index));
        });
      }
    } else if (member == QLatin1String("IsChildSelected")) {
      result = inList && index == current;
    } else if (member != QLatin1String("DeselectSelectedChild") &&
               member != QLatin1String("DeselectChild") &&
               member != QLatin1String("SelectAll") &&
               member != QLatin1String("ClearSelection")) {
      return false;
    }
    return connection.send(message.createReply(result));
  }

  QPointer<TreeDiagram> diagram_;
  QPointer<QDBusVirtualObject> qt_;
};

// Wraps the object on the bridge's connection (Qt's, or another diagram's
// wrapper), once for each diagram.
void Wrap(TreeDiagram* diagram) {
  if (diagram == nullptr || diagram->property(kWrapped).toBool()) return;
  QDBusConnection bus(kBridgeConnection);
  if (!bus.isConnected()) return;
  auto* qt = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kTreePath));
  if (qt == nullptr) return;
  diagram->setProperty(kWrapped, true);
  auto* wrapper = new SelectionObject(diagram, qt);
  bus.unregisterObject(kTreePath);
  if (!bus.registerVirtualObject(kTreePath, wrapper, QDBusConnection::SubPath)) {
    bus.registerVirtualObject(kTreePath, qt, QDBusConnection::SubPath);
    delete wrapper;
  }
}

class Activation final : public QObject, public QAccessible::ActivationObserver {
 public:
  explicit Activation(TreeDiagram* diagram) : QObject(diagram), diagram_(diagram) {
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive()) accessibilityActiveChanged(true);
  }
  ~Activation() override { QAccessible::removeActivationObserver(this); }

  void accessibilityActiveChanged(bool active) override {
    // The bridge registers its object just after telling the observers.
    if (active) QTimer::singleShot(0, this, [this] { Wrap(diagram_); });
  }

 private:
  TreeDiagram* diagram_;
};

}  // namespace

void ExportListSelection(TreeDiagram* diagram) {
  if (diagram != nullptr) new Activation(diagram);
}

}  // namespace widgets
