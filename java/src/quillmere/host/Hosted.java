package quillmere.host;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.security.Key;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ConcurrentHashMap;

/**
 * What a tool archive shares with the tool host that runs it: the environment of the
 * current request, and keys the host loaded ahead of the signing steps. Every archive
 * carries a copy of this class; run by the host, the archive uses the host's copy (its
 * class loader asks the host's first), run on its own it uses its own, which holds no keys
 * and reads the process environment.
 */
public final class Hosted {
    private static volatile Map<String, String> environment = Map.of();
    private static final Map<String, CompletableFuture<KeyStore>> STORES = new ConcurrentHashMap<>();
    private static final Map<String, CompletableFuture<PrivateKey>> KEYS = new ConcurrentHashMap<>();

    private Hosted() {
    }

    /** An environment variable of the current request, else of the process. */
    public static String getenv(String name) {
        String value = environment.get(name);
        return value != null ? value : System.getenv(name);
    }

    static void setEnvironment(Map<String, String> variables) {
        environment = Map.copyOf(variables);
    }

    /**
     * The store at `path` opened with `password` when the host loaded that very file with
     * that password; null otherwise, and the tool loads it itself (with its own words for a
     * wrong password or a missing file).
     */
    public static KeyStore loadedStore(String path, String password) {
        String id = storeId(path, password);
        CompletableFuture<KeyStore> store = id == null ? null : STORES.get(id);
        return store == null ? null : store.exceptionally(e -> null).join();
    }

    /** The private key `alias` of a store the host loaded, when `keyPassword` opened it. */
    public static PrivateKey loadedKey(String path, String password, String alias, String keyPassword) {
        String id = storeId(path, password);
        CompletableFuture<PrivateKey> key = id == null ? null : KEYS.get(keyId(id, alias, keyPassword));
        return key == null ? null : key.exceptionally(e -> null).join();
    }

    /** Loads a store and its key on a thread of their own, so that the signing steps find both ready. */
    static CompletableFuture<PrivateKey> preload(String path, String password, String alias, String keyPassword) {
        String id = storeId(path, password);
        if (id == null) {
            return CompletableFuture.failedFuture(new IllegalStateException("no key store " + path));
        }
        CompletableFuture<KeyStore> store = STORES.computeIfAbsent(id, unused -> CompletableFuture.supplyAsync(() -> {
            try {
                return KeyStore.getInstance(new File(path), password.toCharArray());
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }));
        return KEYS.computeIfAbsent(keyId(id, alias, keyPassword), unused -> store.thenApply(loaded -> {
            try {
                Key key = loaded.getKey(alias, keyPassword.toCharArray());
                if (!(key instanceof PrivateKey)) {
                    throw new IllegalStateException("no private key");
                }
                return (PrivateKey) key;
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }));
    }

    // The same path, the same file content (by size and time) and the same password.
    private static String storeId(String path, String password) {
        try {
            Path file = Path.of(path).toRealPath();
            BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
            return file + "\0" + attributes.size() + "\0" + attributes.lastModifiedTime().toMillis() + "\0"
                    + attributes.fileKey() + "\0" + password;
        } catch (Exception e) {
            return null;
        }
    }

    private static String keyId(String storeId, String alias, String keyPassword) {
        return storeId + "\0" + alias + "\0" + keyPassword;
    }
}
