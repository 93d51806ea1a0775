// The static evaluation of a position field by field, as the root computes it before the first
// pass: the root record from the material scan, the turn's evaluation settings, the pawn
// bitboards, the evaluation and the root's score assembly. For the evaluation tool and the
// interface's "eval"; the search's root values are left as they were.
#include "eval/eval.h"
#include "search/search.h"

namespace korvel {

namespace {

// The root values and turn settings the evaluation reads, kept over the report so that a report
// between searches leaves nothing behind for the next one.
struct KeptRootValues {
  int material = RootMaterial, castleWhite = RootCastleWhite, castleBlack = RootCastleBlack;
  std::int32_t c3Block = C3BlockPenalty;
  bool readyWhite = CastlingReadyWhite, readyBlack = CastlingReadyBlack;
  bool gPawnWhite = GPawnRuleWhite, gPawnBlack = GPawnRuleBlack, development = DevelopmentRules;

  ~KeptRootValues() {
    RootMaterial = material;
    RootCastleWhite = castleWhite;
    RootCastleBlack = castleBlack;
    C3BlockPenalty = c3Block;
    CastlingReadyWhite = readyWhite;
    CastlingReadyBlack = readyBlack;
    GPawnRuleWhite = gPawnWhite;
    GPawnRuleBlack = gPawnBlack;
    DevelopmentRules = development;
  }
};

}  // namespace

EvaluationFields RootEvaluation(Position position) {
  const KeptRootValues kept;
  // 1. The root record and the turn's settings, as the game loop makes them before a search.
  NodeState state;
  ScanRootMaterial(position, state);
  SetTurnRules(position, state);

  // 2. The root's evaluation and score, as the first pass of the root search makes them.
  ScoreRootPosition(position, state, NoMove);

  return {{{"PieceSquareScore", state.PieceSquareScore},
           {"PositionalScore", state.PositionalScore},
           {"PawnThreatScore", state.PawnThreatScore},
           {"PawnStructureScore", state.PawnStructureScore},
           {"DoubledPawnScore", state.DoubledPawnScore},
           {"PassedPawnScore", state.PassedPawnScore},
           {"EscortedPassers", state.EscortedPassers},
           {"KingPlaceWhite", state.KingPlaceWhite},
           {"KingPlaceBlack", state.KingPlaceBlack},
           {"KingDangerWhite", state.KingDangerWhite},
           {"KingDangerBlack", state.KingDangerBlack},
           {"WeightedSum", state.EvaluationSum},
           {"MaterialWhite", state.MaterialWhite},
           {"MaterialBlack", state.MaterialBlack},
           {"Score", state.StaticScore}}};
}

}  // namespace korvel
