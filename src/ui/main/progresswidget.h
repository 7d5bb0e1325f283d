#pragma once
// Status panel 0: its text (" Ready") between loads, the load's progress bar
// while one runs, or the lines read while standard input, which has no
// figure, is read.

#include <QLocale>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace velliqor {

inline constexpr int kProgressPanelWidth = 100;

class TProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit TProgressWidget(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    bool ShowsProgress() const { return showsProgress_; }
    std::int32_t Permille() const { return permille_; }
    // The lines it shows in place of the figure; none while it shows one.
    std::optional<std::int64_t> LinesRead() const { return lines_; }

    // The load starts (-1: nothing read yet) or its figure changes.
    void ShowProgress(std::int32_t permille);
    // The lines read, in place of the figure.
    void ShowLinesRead(std::int64_t lines);
    // Back to the panel's own text.
    void ShowText();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool showsProgress_ = false;
    std::int32_t permille_ = -1;
    std::optional<std::int64_t> lines_;
    QLocale locale_;
};

}  // namespace velliqor
