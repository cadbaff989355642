package org.onepath.engine;

/**
 * The engine's player: holds the activity the game runs in. The native layer's activity answers
 * "toString" with the JSON list of its bridge class and callback interfaces; the game reads it
 * once at start-up.
 */
public final class GamePlayer {
    public static Object currentActivity;

    private GamePlayer() {}
}
