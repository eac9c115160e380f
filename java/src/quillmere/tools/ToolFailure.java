package quillmere.tools;

/**
 * A failure that a tool reports in its output. The program that runs the tools reads
 * "Exception" in the output as failure, so the reported text always carries that word.
 */
final class ToolFailure extends Exception {
    private static final long serialVersionUID = 1L;

    ToolFailure(String message) {
        super(message);
    }

    ToolFailure(String message, Throwable cause) {
        super(message, cause);
    }

    /** Prints the failure for the caller and gives the exit status. */
    static int report(Throwable e) {
        String text = e instanceof ToolFailure ? "Exception: " + e.getMessage() : e.toString();
        if (!text.contains("Exception")) {
            text = "Exception: " + text;
        }
        System.out.println(text);
        System.out.flush();
        return 1;
    }
}
