package org.onepath.engine;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * Implements a Java interface for the game: every call on the proxy goes to the C++ handler
 * registered under {@code handle}. The native layer may call from any thread. Once the game has
 * dropped its side the handle is gone and calls answer the interface's defaults.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private final long handle;

    private NativeInvocationHandler(long handle) {
        this.handle = handle;
    }

    public static Object create(Class<?> iface, long handle) {
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface},
                new NativeInvocationHandler(handle));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        Object r = invokeNative(handle, method.getName(), args == null ? new Object[0] : args);
        Class<?> t = method.getReturnType();
        if (r != null || !t.isPrimitive() || t == void.class) return r;
        // A primitive result the game did not give: the type's zero, never a NullPointerException.
        if (t == boolean.class) return Boolean.FALSE;
        if (t == long.class) return 0L;
        if (t == double.class) return 0.0;
        if (t == float.class) return 0.0f;
        if (t == char.class) return '\0';
        if (t == byte.class) return (byte) 0;
        if (t == short.class) return (short) 0;
        return 0;
    }

    private static native Object invokeNative(long handle, String method, Object[] args);
}
