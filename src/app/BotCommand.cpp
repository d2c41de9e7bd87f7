/*
 * Apply picks a helper by the command's kind; the helper finds its target through the live
 * managers or the entity world and queues a drag or tap at the target's current position. A card,
 * enemy, node or entity that is not found gives false with nothing queued. InFlight tells the
 * caller when those inputs are used up.
 */
#include "app/BotCommand.h"

#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Enemy.h"
#include "fight/FightLayout.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "run/MapManager.h"

namespace BotCommands {

namespace {

constexpr int kDragMoves = 6;

void PressGiveUp() {
    if (PlayerManager* player = PlayerManager::instance) player->OnGiveUpPressed();
}

bool QueuePlayCard(eng::Game& game, int cardIndex, int enemyIndex) {
    BoardManager* board = BoardManager::instance;
    if (!board || cardIndex < 0 || static_cast<size_t>(cardIndex) >= board->hand.size()) return false;
    const CardObject& held = *board->hand[static_cast<size_t>(cardIndex)];
    const eng::Vec2 from = held.motion.CanvasPosition();
    // With enemyIndex -1 the drop stays at half the canvas width; a valid index replaces only x,
    // never the height.
    eng::Vec2 to{FightLayout::kCanvas.x * 0.5f, FightLayout::kAimY};
    if (enemyIndex >= 0) {
        if (static_cast<size_t>(enemyIndex) >= board->enemyList.size()) return false;
        to.x = board->enemyList[static_cast<size_t>(enemyIndex)]->slot.centre.x;
    }
    // The drag holds coordinates, not the card or enemy, so both indices must fit the lists as
    // they stand now.
    game.QueueDrag(from.x, from.y, to.x, to.y, kDragMoves);
    return true;
}

bool QueueEndTurn(eng::Game& game) {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    if (gm->endTurnButton.Get()) {
        const eng::Vec2 p = gm->endTurnButtonPlace.Shown();
        game.QueueTap(p.x, p.y);
    } else {
        gm->OnEndTurnButtonPressed();  // a board built without its button
    }
    return true;
}

bool QueueTapOn(eng::Game& game, eng::Entity* target) {
    if (!target) return false;
    const eng::Vec2 p = target->Screen().WorldPosition();
    game.QueueTap(p.x, p.y);
    return true;
}

bool QueueChooseNode(eng::Game& game, int node) {
    MapManager* map = MapManager::instance;
    // The range test comes before the indexing: node 3 is refused without touching mapButtons.
    if (!map || node < 0 || node > 2 || !map->mapButtons[static_cast<size_t>(node)]->Shown()) return false;
    return QueueTapOn(game, &map->mapButtons[static_cast<size_t>(node)]->GetEntity());
}

}  // namespace

bool Apply(eng::Game& game, const BotCommand& command) {
    switch (command.kind) {
        case BotCommand::Kind::PLAYCARD: return QueuePlayCard(game, command.card, command.enemy);
        case BotCommand::Kind::ENDTURN: return QueueEndTurn(game);
        case BotCommand::Kind::CHOOSENODE: return QueueChooseNode(game, command.option);
        case BotCommand::Kind::CHOOSE: return QueueTapOn(game, game.GetEngine().world.FindByName(command.target));
        case BotCommand::Kind::GIVEUP: {
            const int64_t now = game.GetEngine().clock.UnscaledTick();
            // The name lets ActionNamed find the same function again; now is read once, so the
            // action is already due for FeedDue.
            game.inputs.AddAction(now, kGiveUp, PressGiveUp);
            game.inputs.FeedDue(now, game.GetEngine().input);  // at once, as a press between frames
            return true;
        }
    }
    return false;
}

bool InFlight(eng::Game& game) { return !game.inputs.Empty() || game.GetEngine().input.HasPendingEvents(); }

std::function<void()> ActionNamed(const std::string& name) {
    if (name == kGiveUp) return PressGiveUp;
    // Calling an empty function throws, so the caller must test the result first.
    return {};
}

}  // namespace BotCommands
