// A small network drawn item by item through the painter context, as the layout view will draw
// it: a signalled crossroads arm with a flared approach and a shared stop line, a priority
// junction with a dashed node, a pedestrian crossing, a selected link, a hovered link with its
// short titles, connectors, labels at three bearings and the link text key box. Its picture is
// kept to be looked at; the test checks that the items' measured bounds hold everything painted
// and that each link shows in the colour of its control.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "../viewkit/view_test_support.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "platform/diagram_line.h"
#include "platform/pen_ext.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr int kTextHeight = 45;
constexpr int kWidth = 1500, kHeight = 1050;  // pixels; two diagram units to a pixel

// The colour the layout renderer gives a link: from its stop line's control.
COLORREF LinkColour(CKelvorLink& link) {
  const CPreferences& p = Preferences();
  const CMasterLink* m = link.GetTimingLink();
  const bool s = m->HasSignalControl(), g = m->HasPriorityControl(), b = m->IsBottleneck();
  int colour = p.DefBottleneckLinkColour;
  if (m->IsPedestrian()) colour = p.DefPedestrianLinkColour;
  else if (s && g) colour = p.DefSignalPriorityLinkColour;
  else if (s) colour = p.DefSignalLinkColour;
  else if (g && b) colour = p.DefPriorityBottleneckLinkColour;
  else if (g) colour = p.DefPriorityLinkColour;
  return COLORREF(colour);
}

class CScene {
public:
  CKelvorNetwork net{true};
  CLabels labels;
  CLinkTextKeyGraphics key;
  CLinkTextDisplayFormats formats;
  const CLinkTextDisplayFormat* format = nullptr;
  CMasterLink* hovered = nullptr;

  CScene() {
    formats.CreateBuiltInFormats();
    format = formats.FindFormat(0);  // "Link Numbers"

    CKelvorNode* lights = AddNode(1, NodeTypeSignalled, 1400, 950);
    CKelvorNode* priority = AddNode(2, NodeTypeNotSignalled, 2550, 950);
    CKelvorNode* north = AddNode(3, NodeTypeSignalled, 1400, 80);

    // West approach: flared, two lanes behind one stop line (the second a minor link).
    CMasterLink* west = AddLink(11, lights, ControlSignal, true, {1150, 1100}, {250, 1100});
    CChildLink* lane = net.GetLinks()->CreateMinorLink(12);
    west->GetChildLinks().AddChildLink(lane);
    lights->GetLinksAtNode()->AddLink(lane);
    west->GetGraphics().UpdateSharedLinkLines();
    // South approach, selected.
    CMasterLink* south = AddLink(21, lights, ControlSignal, false, {1350, 1200}, {1350, 1950});
    south->GetGraphics().SetSelected(true);
    // East: on to the priority junction, giving way there.
    CMasterLink* east = AddLink(41, priority, ControlGiveWay, false, {2350, 1010}, {1650, 1010});
    east->GetPriorityLinkControl()->SetMaxOpposedFlow(900, false);
    hovered = east;
    // North: to the next signals, a bottleneck there.
    CMasterLink* northLink = AddLink(51, north, ControlBottleneck, false, {1350, 330}, {1350, 700});
    // The minor road into the priority junction, giving way, and a crossing over the south arm.
    AddLink(71, priority, ControlGiveWay, false, {2500, 1250}, {2500, 1900});
    CMasterLink* crossing = AddLink(61, lights, ControlNone, false, {1560, 1400}, {1180, 1400});
    crossing->SetPedestrian(true);

    net.GetLinkConnectors()->AddConnector(west, east);
    net.GetLinkConnectors()->AddConnector(west, northLink);
    net.GetLinkConnectors()->AddConnector(lane, east);
    net.GetLinkConnectors()->AddConnector(south, east);
    net.GetLinkConnectors()->AddConnector(south, northLink);

    AddLabel("Station Road", 1650, 1450, 0);  // beside the south arm
    AddLabel("Ring Road", 2250, 300, 45);
    AddLabel("Mill Lane", 2700, 1350, 200);   // turned to stay upright
    key.SetRect({100, 1450, 1000, 2000});
  }

  // Everything, in the layout renderer's order of layers.
  void Draw(CDeviceContext* dc, CRect* bounds) {
    const CPreferences& p = Preferences();
    const COLORREF selection = COLORREF(p.DefItemSelectionColour);
    CKelvorLinkConnectors::CLinkConnectorIter connectors(*net.GetLinkConnectors());
    for (CKelvorLinkConnector* c = connectors.First(); c; c = connectors.Next())
      c->GetGraphics().Draw(dc, format, false, 0, kTextHeight, COLORREF(p.DefLinkConnectorColour), selection,
                            p.DefLinkConnectorThickness, PS_SOLID, 0, 0, true, bounds);
    for (auto& [number, l] : net.GetLinks()->ByNumber()) {
      auto* link = static_cast<CKelvorLink*>(l);
      if (!link->IsMajorLink()) continue;
      CMasterLink* master = link->AsMasterLink();
      DrawLink(*master, dc, bounds, 0, 0, false);
      CChildLinks::CChildLinkIter children(master->GetChildLinks());
      for (CChildLink* child = children.First(); child; child = children.Next())
        DrawLink(*child, dc, bounds, 0, 0, false);
      if (master->IsPedestrian()) continue;
      std::string text;
      int style = PS_NULL;
      if (master->HasSignalControl() || master->IsBottleneck()) {
        text = std::to_string(master->GetSaturationFlow());
        style = PS_SOLID;
      } else if (master->HasPriorityControl()) {
        text = std::to_string(master->GetPriorityLinkControl()->GetMaxOpposedFlow());
        style = PS_DOT;
      }
      master->GetStopLineGraphics().Draw(dc, text, kTextHeight, style, 2, COLORREF(p.DefStopLineColour), bounds);
    }
    CKelvorNodes::CNodeIter nodes(*net.GetNodes());
    for (CKelvorNode* n = nodes.First(); n; n = nodes.Next())
      n->GetGraphics().Draw(dc, COLORREF(p.DefNodeColour), p.DefNodeThickness, n->IsSignalled() ? PS_SOLID : PS_DASH,
                            0, 0, n->IsSignalled(), bounds);
    CLabels::CLabelIter it(labels);
    for (CLabel* label = it.First(); label; label = it.Next()) label->Draw(dc, true, selection, bounds);
    key.Draw(dc, format, kTextHeight, true, true, bounds);

    // The hover box: the link again, 160 to the left of its course, with its items' short titles.
    CDiagramLine shifted = hovered->GetGraphics().GetLine();
    shifted.ShiftLineSideways(0, 160);
    const double dx = shifted.startX - hovered->GetGraphics().GetLine().startX;
    const double dy = shifted.startY - hovered->GetGraphics().GetLine().startY;
    if (bounds == nullptr) {
      const CDblPoint corners[4] = {shifted.GetLineOffsetPoint(80, -40), shifted.GetLineOffsetPoint(80, 840),
                                    shifted.GetLineOffsetPoint(-80, 840), shifted.GetLineOffsetPoint(-80, -40)};
      CPoint box[4];
      for (int i = 0; i < 4; ++i) box[i] = {int(corners[i].x), int(corners[i].y)};
      const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 0, RGB(160, 160, 160)));
      const CBrush oldBrush = dc->SelectObject(CBrush(RGB(255, 255, 225)));
      dc->Polygon(box, 4);
      dc->SelectObject(oldPen);
      dc->SelectObject(oldBrush);
    }
    DrawLink(*hovered, dc, bounds, dx, dy, true);
  }

private:
  CKelvorNode* AddNode(int number, int type, double x, double y) {
    CKelvorNode* node = net.GetNodes()->AddNode(number, type);
    node->GetGraphics().SetCentre(x, y);
    return node;
  }
  CMasterLink* AddLink(int number, CKelvorNode* node, int control, bool flared, CDblPoint head, CDblPoint tail) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
    node->GetLinksAtNode()->AddLink(link);
    link->SetControlType(control, flared);
    link->SetSaturationFlow(1800, false);
    link->GetGraphics().SetStartPoint(head.x, head.y, false);
    link->GetGraphics().SetEndPoint(tail.x, tail.y, false);
    return link;
  }
  void AddLabel(const char* text, double x, double y, double bearing) {
    CLabel* label = labels.InsertLabel(labels.GetCount() + 1);
    label->SetText(text);
    label->SetHeight(50);
    label->SetColour(RGB(0, 0, 160));
    label->GetBaseLine().InitLineFromBearing(x, y, bearing, 450);
  }
  void DrawLink(CKelvorLink& link, CDeviceContext* dc, CRect* bounds, double dx, double dy, bool titles) {
    const CPreferences& p = Preferences();
    link.GetGraphics().Draw(dc, format, titles, 0, kTextHeight, link.IsMajorLink() ? PS_SOLID : PS_DASH,
                            p.DefLinkThickness, LinkColour(link), COLORREF(p.DefItemSelectionColour), dx, dy, false,
                            false, true, nullptr, bounds);
  }
};

void PrepareTwoUnitsAPixel(CDeviceContext& dc) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(2, 2);
  dc.SetViewportExt(1, 1);
}

}  // namespace

class DiagramItemsTest : public QObject {
  Q_OBJECT

private slots:
  void drawsTheItemsAndKeepsTheirPicture() {
    CScene scene;
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      CPainterDC dc(&painter);
      PrepareTwoUnitsAPixel(dc);
      scene.Draw(&dc, nullptr);
    }
    QVERIFY(picture.save(ArtefactFolder() + "/diagram_items.png"));

    // Everything painted lies within what the items measure.
    CRect bounds;
    scene.Draw(nullptr, &bounds);
    CMeasureDC mapping;
    PrepareTwoUnitsAPixel(mapping);
    mapping.LPtoDP(bounds);
    int outside = 0, painted = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, y) == qRgb(255, 255, 255)) continue;
        ++painted;
        if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) ++outside;
      }
    QVERIFY(painted > 5000);
    QCOMPARE(outside, 0);

    // Each link in its control's colour, half way along its course (clear of texts and stubs).
    struct Probe {
      int link;
      int colour;
    };
    const CPreferences& p = Preferences();
    for (const Probe& probe : {Probe{11, p.DefSignalLinkColour}, Probe{41, p.DefPriorityLinkColour},
                               Probe{51, p.DefBottleneckLinkColour}, Probe{61, p.DefPedestrianLinkColour}}) {
      const CDiagramLine& line = scene.net.GetLinks()->FindLink(probe.link)->GetGraphics().GetLine();
      const CDblPoint at = line.GetLinePointAtPercent(40);
      const QColor seen = picture.pixelColor(int(at.x) / 2, int(at.y) / 2);
      const COLORREF c = COLORREF(probe.colour);
      QVERIFY2(seen == QColor(GetRValue(c), GetGValue(c), GetBValue(c)),
               qPrintable(QString("link %1 is %2").arg(probe.link).arg(seen.name())));
    }
  }
};

QTEST_MAIN(DiagramItemsTest)
#include "qtest_diagram_items.moc"
