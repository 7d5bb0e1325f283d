#pragma once
// Status panel 0: its text (" Ready") between loads, the load's progress bar
// while one runs.

#include <QLocale>
#include <QWidget>

#include <cstdint>

namespace velliqor {

inline constexpr int kProgressPanelWidth = 100;

class TProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit TProgressWidget(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    bool ShowsProgress() const { return showsProgress_; }
    std::int32_t Permille() const { return permille_; }

    // The load starts (-1: nothing read yet) or its figure changes.
    void ShowProgress(std::int32_t permille);
    // Back to the panel's own text.
    void ShowText();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool showsProgress_ = false;
    std::int32_t permille_ = -1;
    QLocale locale_;
};

}  // namespace velliqor
