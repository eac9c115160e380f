package quillmere.tools;

import java.io.File;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.Key;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.security.cert.CertPath;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.zip.ZipFile;
import jdk.security.jarsigner.JarSigner;
import quillmere.host.Hosted;

/**
 * JarSigner.jar: signs a package in place with a JAR signature.
 *
 *   [-verbose] -keystore S -storepass P -keypass K PACKAGE ALIAS
 *   -check -keystore S -storepass P -keypass K ALIAS
 *
 * An unsigned Android package gets the signature files appended (digests as its minimum
 * Android version needs); any other archive gets SHA-256 digests and is written beside the
 * original and renamed over it. Either way a failure leaves the original as it was. A failure prints a text containing "Exception"; the
 * output of a success never contains it.
 *
 * -check opens the key exactly as signing does (the tool host's key loaded ahead when there
 * is one) and signs nothing, so that a build can refuse a key before any work. The exit
 * status names the key failures, for signing too: WRONG_STORE_PASSWORD, WRONG_KEY_PASSWORD,
 * NO_SIGNING_KEY; any other failure is 1.
 */
public final class JarSign {
    static final int WRONG_STORE_PASSWORD = 2;
    static final int WRONG_KEY_PASSWORD = 3;
    static final int NO_SIGNING_KEY = 4;

    private static final Set<String> FLAGS = Set.of("-verbose", "-check");
    private static final Set<String> VALUES = Set.of("-keystore", "-storepass", "-keypass");

    private JarSign() {
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        try {
            Options options = Options.parse(args, FLAGS, VALUES);
            if (options.has("-check")) {
                if (options.operands().size() != 1) {
                    throw new ToolFailure("Give the key alias");
                }
                check(options, options.operands().get(0));
                return 0;
            }
            if (options.operands().size() != 2) {
                throw new ToolFailure("Give the package and the key alias");
            }
            sign(options, Path.of(options.operands().get(0)), options.operands().get(1));
            return 0;
        } catch (Exception e) {
            return ToolFailure.report(e);
        }
    }

    private static void check(Options options, String alias) throws Exception {
        String storePath = options.required("-keystore");
        String storePassword = options.required("-storepass");
        KeyStore store = openStore(storePath, storePassword);
        privateKey(storePath, storePassword, store, alias, options.value("-keypass", storePassword));
        certificates(store, alias);
        System.out.println("The key can sign.");
    }

    private static void sign(Options options, Path jar, String alias) throws Exception {
        String storePath = options.required("-keystore");
        String storePassword = options.required("-storepass");
        String keyPassword = options.value("-keypass", storePassword);
        if (!Files.isRegularFile(jar)) {
            throw new ToolFailure("Package file does not exist: " + jar);
        }
        KeyStore store = openStore(storePath, storePassword);
        PrivateKey key = privateKey(storePath, storePassword, store, alias, keyPassword);
        List<X509Certificate> chain = certificates(store, alias);

        // An unsigned package gets its signature in place; anything else is rewritten whole.
        int digested = JarSignatureInPlace.sign(jar.toAbsolutePath(), signerName(alias), key, chain);
        if (digested >= 0) {
            if (options.has("-verbose")) {
                System.out.println("Signed " + digested + " entries.");
            }
            System.out.println("Package signed.");
            return;
        }
        CertPath certPath = CertificateFactory.getInstance("X.509").generateCertPath(chain);

        AtomicInteger signed = new AtomicInteger();
        JarSigner.Builder builder = new JarSigner.Builder(key, certPath)
                .digestAlgorithm("SHA-256")
                .signerName(signerName(alias))
                .eventHandler((action, file) -> signed.incrementAndGet());
        String signatureAlgorithm = signatureAlgorithm(key.getAlgorithm());
        if (signatureAlgorithm != null) {
            builder.signatureAlgorithm(signatureAlgorithm);
        }
        JarSigner signer = builder.build();

        Path target = jar.toAbsolutePath();
        Path partial = target.resolveSibling("." + target.getFileName() + ".signing-" + ProcessHandle.current().pid());
        Path ordered = target.resolveSibling("." + target.getFileName() + ".ordered-" + ProcessHandle.current().pid());
        try {
            try (ZipFile zip = new ZipFile(target.toFile()); OutputStream out = Files.newOutputStream(partial)) {
                signer.sign(zip, out);
            }
            SignatureBlockLast.rewrite(partial, ordered);
            Files.move(ordered, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(partial);
            Files.deleteIfExists(ordered);
        }
        // Entry names are not echoed: a file name must never be mistaken for a failure word.
        if (options.has("-verbose")) {
            System.out.println("Signed " + signed.get() + " entries with " + signer.getDigestAlgorithm()
                    + " digests and " + signer.getSignatureAlgorithm() + ".");
        }
        System.out.println("Package signed.");
    }

    /** Opens a key store, naming a missing file or a wrong password in the user's words. */
    static KeyStore openStore(String storePath, String storePassword) throws Exception {
        KeyStore loaded = Hosted.loadedStore(storePath, storePassword);
        if (loaded != null) {
            return loaded;
        }
        File storeFile = new File(storePath);
        if (!storeFile.isFile()) {
            throw new ToolFailure("Key store file does not exist: " + storePath);
        }
        try {
            return KeyStore.getInstance(storeFile, storePassword.toCharArray());
        } catch (java.io.IOException e) {
            if (e.getCause() instanceof java.security.UnrecoverableKeyException) {
                throw new ToolFailure("The key store password is wrong for " + storePath
                        + ". Check the key store password.", WRONG_STORE_PASSWORD);
            }
            throw e;
        }
    }

    /** The private key of `alias`, naming a wrong key password in the user's words. */
    static PrivateKey privateKey(String storePath, String storePassword, KeyStore store, String alias,
                                 String keyPassword) throws Exception {
        PrivateKey loaded = Hosted.loadedKey(storePath, storePassword, alias, keyPassword);
        if (loaded != null) {
            return loaded;
        }
        Key key;
        try {
            key = store.isKeyEntry(alias) ? store.getKey(alias, keyPassword.toCharArray()) : null;
        } catch (java.security.UnrecoverableKeyException e) {
            // The cipher's own words ("Given final block not properly padded") tell a user nothing.
            throw new ToolFailure("The key password is wrong for the key <" + alias + ">. Check the key password.",
                    WRONG_KEY_PASSWORD);
        }
        if (!(key instanceof PrivateKey)) {
            throw new ToolFailure("Alias <" + alias + "> has no private key", NO_SIGNING_KEY);
        }
        return (PrivateKey) key;
    }

    /** The certificate chain of `alias`, naming a key without one. */
    static List<X509Certificate> certificates(KeyStore store, String alias) throws Exception {
        Certificate[] certificates = store.getCertificateChain(alias);
        if (certificates == null || certificates.length == 0) {
            throw new ToolFailure("Alias <" + alias + "> has no certificate", NO_SIGNING_KEY);
        }
        List<X509Certificate> chain = new ArrayList<>();
        for (Certificate certificate : certificates) {
            chain.add((X509Certificate) certificate);
        }
        return chain;
    }

    private static String signatureAlgorithm(String keyAlgorithm) {
        switch (keyAlgorithm) {
        case "RSA":
            return "SHA256withRSA";
        case "EC":
            return "SHA256withECDSA";
        case "DSA":
            return "SHA256withDSA";
        default:
            return null;
        }
    }

    // The signature file's base name, as the JDK's signer derives it from the alias.
    static String signerName(String alias) {
        StringBuilder name = new StringBuilder();
        for (char c : alias.toUpperCase(Locale.ROOT).toCharArray()) {
            if (name.length() == 8) {
                break;
            }
            boolean allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
            name.append(allowed ? c : '_');
        }
        return name.length() == 0 ? "SIGNER" : name.toString();
    }
}
