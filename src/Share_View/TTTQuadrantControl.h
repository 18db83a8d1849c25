#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"

// What a figures panel's cells send when tapped: the profile screens answer the four figures.
class TTTQuadrantControlDelegate {
public:
    virtual ~TTTQuadrantControlDelegate() = default;
    virtual void didSelectFollowingQuadrant() {}
    virtual void didSelectTweetsQuadrant() {}
    virtual void didSelectFollowersQuadrant() {}
    virtual void didSelectListedQuadrant() {}
};
using TTTQuadrantAction = void (TTTQuadrantControlDelegate::*)();

// One cell of the panel: a large figure with its caption under it, on no background of its own.
class TTTQuadrantView : public ui::View {
public:
    explicit TTTQuadrantView(const gfx::Rect& frame = {});

    std::optional<std::int64_t> number;
    std::optional<std::string> caption;
    TTTQuadrantAction action = nullptr;

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    // The figure's text: digits grouped as the current locale groups them.
    static std::string numberText(std::int64_t number);

    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    bool highlighted_ = false;
};

// Four cells in a two-by-two grid, located anticlockwise from the top right: 1 top right, 2 top left, 3 bottom
// left, 4 bottom right (0 while no touch is in progress). The cell a touch began in shows a blue gradient while the
// finger is down and sends its action to the delegate when the finger lifts, wherever that is.
class TTTQuadrantControl : public ui::Control {
public:
    explicit TTTQuadrantControl(const gfx::Rect& frame = {});

    std::weak_ptr<TTTQuadrantControlDelegate> delegate;
    int activeLocation = 0;
    std::shared_ptr<TTTQuadrantView> topLeftQuadrantView;
    std::shared_ptr<TTTQuadrantView> topRightQuadrantView;
    std::shared_ptr<TTTQuadrantView> bottomLeftQuadrantView;
    std::shared_ptr<TTTQuadrantView> bottomRightQuadrantView;

    // Fills the cell at a location 1 to 4 (any other changes nothing); the picture changes at the next redraw.
    void setNumber_caption_action_forLocation(std::optional<std::int64_t> number, std::optional<std::string> caption,
                                              TTTQuadrantAction action, int location);
    // The location of the cell under a point of the control's own coordinates; the boundary belongs to the right
    // column and the bottom row.
    int locationAtPoint(gfx::Point point) const;
    TTTQuadrantView* quadrantViewAtLocation(int location) const;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void commonInit();
    // Half the width and half the height, rounded halves away from zero: where the cells meet.
    gfx::Size halfSize() const;
    void redisplayAll();
};
