#pragma once
// The form's clickable panels and images, and the picture widget Image1.
// Each reports clicks and mouse moves as signals; the form binds them to its
// handlers by name.

#include <QFrame>
#include <QImage>
#include <QSvgRenderer>
#include <QWidget>

#include "CropFrame.h"
#include "PlotColor.h"

// A panel with an optional centred caption ("&" marks a mnemonic) and an
// optional fill colour (the palette's swatches).
class ClickPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

  public:
    explicit ClickPanel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    ColorValue Color() const { return color_; }
    void SetColor(ColorValue color);
    bool HasColor() const { return hasColor_; }

  signals:
    void clicked();
    void mouseMoved(Qt::MouseButtons buttons, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QString caption_;
    ColorValue color_ = Colors::Black;
    bool hasColor_ = false;
    bool pressed_ = false;
};

// A picture drawn from an SVG resource at the widget's size, so it stays sharp
// at any device pixel ratio.
class ClickImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString svgSource READ svgSource WRITE setSvgSource)

  public:
    explicit ClickImage(QWidget* parent = nullptr);

    QString svgSource() const { return source_; }
    void setSvgSource(const QString& source);
    // The picture's own size, as the SVG gives it.
    QSize PictureSize() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString source_;
    QSvgRenderer renderer_;
    bool pressed_ = false;
};

// Image1: shows the snapshot of the last screen pass, or, while a pass runs
// and the snapshot is empty, the canvas being drawn.
class PlotImage : public QWidget {
    Q_OBJECT

  public:
    explicit PlotImage(QWidget* parent = nullptr);

    // The snapshot; a null image means "no picture".
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // What is shown while there is no picture.
    void SetLiveCanvas(const QImage* canvas) { live_ = canvas; }
    // The rubber band's dots, shown over the picture; `window` colours the
    // dots that are not red. Repainting is left to the caller, which knows
    // the band that changed.
    void SetFrame(std::vector<FrameDot> dots, QColor window);
    const std::vector<FrameDot>& Frame() const { return frame_; }

  signals:
    void mousePressed(Qt::MouseButtons buttons, int x, int y);
    void mouseMoved(Qt::MouseButtons buttons, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    const QImage* live_ = nullptr;
    std::vector<FrameDot> frame_;
    QColor frameWindow_;
};
