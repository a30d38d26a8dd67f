// Walks a window's visible controls and collects every text that does not show whole: a text
// whose advance in its font is wider (or whose line is taller) than its control's text area,
// one that reaches beyond what the control's parents let show, one that is cut without ending
// in "…", and one that comes closer than 2 pixels to a visible sibling control. A text too
// long for its control must be shown cut visibly: as much of it as fits, then "…". Each
// fault names the control, the scene and the sizes.
#pragma once

#include <QRect>
#include <QString>
#include <map>
#include <set>
#include <string>
#include <vector>

class QWidget;

class CaptionWalk {
  public:
    // The name that faults give `control`; an unnamed control is named by its kind, its text
    // and its place among its parents.
    void Name(const QWidget* control, const std::string& name);
    // Texts wider than the edit `control` can ever be, for the fixed geometry of its form: it
    // shows their start and scrolls, but never comes near a neighbour.
    void AllowCut(const QWidget* control);
    void ForgetCuts() { cuts_.clear(); }

    // Checks `window` as it shows now; `scene` tells the faults apart.
    void Check(const QWidget& window, const std::string& scene);

    const std::vector<std::string>& Faults() const { return faults_; }
    // One line per fault, for a single assertion.
    std::string Report() const;

  private:
    struct Text {
        const QWidget* control;
        QString text;
        QRect drawn;  // where the text is drawn, in the window's pixels; an edit's cut at its edge
    };
    void CheckControl(const QWidget& window, const QWidget& control, const std::string& scene,
                      std::vector<Text>& texts);
    void CheckOverlaps(const QWidget& window, const std::vector<Text>& texts,
                       const std::string& scene);
    std::string NameOf(const QWidget* control) const;

    std::map<const QWidget*, std::string> names_;
    std::set<const QWidget*> cuts_;
    std::vector<std::string> faults_;
};
