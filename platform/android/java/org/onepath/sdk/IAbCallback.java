package org.onepath.sdk;

/** The A/B content of {@code abName} is available (from the cache when {@code isCache}). */
public interface IAbCallback {
    void OnAbSuccess(String abName, boolean isCache);
}
