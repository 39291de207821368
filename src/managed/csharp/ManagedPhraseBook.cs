using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>Looks phrases up in the files of the setting "PhraseBookPath", which are read on first use.</summary>
    public sealed class ManagedPhraseBook
    {
        private ManagedPhraseBook()
        {
        }

        /// <summary>The phrase for a code, or "*!*!*! Cannot find phrase - " and the code.</summary>
        /// <exception cref="System.ArgumentNullException"><paramref name="code"/> is null.</exception>
        /// <exception cref="System.ApplicationException">The files cannot be loaded.</exception>
        public static string Get(string code) => Phrase(code, mustExist: false);

        /// <summary>The phrase for a code.</summary>
        /// <exception cref="System.ArgumentNullException"><paramref name="code"/> is null.</exception>
        /// <exception cref="System.ApplicationException">There is none, or the files cannot be loaded.</exception>
        public static string MustGet(string code) => Phrase(code, mustExist: true);

        private static string Phrase(string code, bool mustExist)
        {
            NativeText phrase;
            NativeMethods.ravelin_phrase(NotNull(code, nameof(code)), mustExist, out phrase).Check();
            return phrase.ToString();
        }
    }
}
