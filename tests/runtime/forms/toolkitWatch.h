#pragma once

// What the runtime asks of the toolkit underneath, where a program sees no difference: repaints
// of any widget, and requests for the pointer grab (the offscreen platform cannot grab and says
// so on each request, which is what is counted here).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>

class ToolkitWatch : public QObject {
public:
    ToolkitWatch() {
        instance() = this;
        previous_ = qInstallMessageHandler(&ToolkitWatch::message);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ToolkitWatch() override {
        QCoreApplication::instance()->removeEventFilter(this);
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    int paints = 0;
    int grabRequests = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

private:
    static ToolkitWatch*& instance() {
        static ToolkitWatch* watch = nullptr;
        return watch;
    }
    static void message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (instance() && text.contains(QLatin1String("grabbing the mouse"))) {
            ++instance()->grabRequests;
            return;
        }
        if (instance() && instance()->previous_)
            instance()->previous_(type, context, text);
    }
    QtMessageHandler previous_ = nullptr;
};
