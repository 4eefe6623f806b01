#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>

namespace vemora::toolkit {

// Shows the tree its builder makes, under a key. A new key throws the whole tree away (screens, dialogs,
// the navigator, the translation table) and builds it again; what lives above or outside survives.
class RestartScope : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;

    explicit RestartScope(Builder builder, QWidget *parent = nullptr);

    // Gives the nearest scope above `context` a new key; nothing when there is none.
    static void restart(const QWidget *context);

    QUuid key() const { return m_key; }
    QWidget *child() const { return m_child; }

signals:
    void restarted();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    Builder m_builder;
    QUuid m_key;
    QWidget *m_child = nullptr;
};

} // namespace vemora::toolkit
